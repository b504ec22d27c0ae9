#pragma once

namespace kit {

// Registers every component type of the first-person-shooter kit: the player's motor, look, camera,
// sights, inventory and weapons, the NPC brain, health and body parts, the screen effects, readouts
// and pickups. Safe to call again.
void RegisterKitTypes();

}  // namespace kit
