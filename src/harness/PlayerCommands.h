#pragma once
// Scenario-script commands that play as the player:
//   aim PATH               turn the player's view to look at that object (the middle of its colliders)
//   hold ACTION | release ACTION | press ACTION     touch buttons by action name ("Fire", "Jump" ...)
//   axis ACTION VALUE      set a touch axis ("Joystick Move Y", "Mouse X" ...) until changed
//   damage player AMOUNT [from PATH] [melee]
//                          hit the player for AMOUNT, as an attack from that object (a melee one with
//                          `melee`) or, without `from`, as harm with no attacker (a blast, a fall)
// An action name the game does not know is a bad line, so a typo never passes silently.

namespace harness {

struct CommandContext;

void RegisterPlayerCommands();
// The `damage player ...` form; the `damage` command (CombatCommands.cpp) hands its player lines here.
void DamagePlayer(CommandContext& c);

}  // namespace harness
