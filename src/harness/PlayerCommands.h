#pragma once
// Scenario-script commands that play as the player:
//   aim PATH               turn the player's view to look at that object (the middle of its colliders)
//   hold ACTION | release ACTION | press ACTION     touch buttons by action name ("Fire", "Jump" ...)
//   axis ACTION VALUE      set a touch axis ("Joystick Move Y", "Mouse X" ...) until changed
// An action name the game does not know is a bad line, so a typo never passes silently.

namespace harness {

void RegisterPlayerCommands();

}  // namespace harness
