#pragma once
// Scenario-script commands for the levels' missions:
//   enter PATH             put the player's body inside the trigger zone on that object and run the
//                          frames (one or two at normal speed) until a physics step reports the entry;
//                          a zone the player is already in reports nothing, so leave it with `place`
//   show PATH | hide PATH  switch an object on or off, as the level flow does with its checkpoints
//                          and groups (a checkpoint can be opened without fighting for it)

namespace harness {

void RegisterMissionCommands();

}  // namespace harness
