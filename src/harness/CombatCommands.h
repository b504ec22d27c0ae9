#pragma once
// Scenario-script commands for fights:
//   damage PATH AMOUNT [player|enemy|explosion] [from DISTANCE]
//                          an exact hit on a hit zone (an object with a zone) or on an object with an
//                          enemy's health, made as the kit makes it for that kind of attacker (default
//                          player), from DISTANCE units (default 1) in front of the target
//   expect kills N         the level's kill count
//   expect headshots N     the level's headshot count
// A first word "player" after damage is the player's own damage form, not a path.

namespace harness {

void RegisterCombatCommands();

}  // namespace harness
