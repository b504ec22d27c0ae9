#pragma once
// Scenario-script commands for what the game plays, read from the audio journal:
//   sound clear                the plays so far are forgotten
//   expect sound CLIP N        CLIP ("clip:ui_click") played exactly N times since the start or the
//                              last `sound clear`
//   expect sound CLIP any      CLIP played at least once

namespace harness {

void RegisterSoundCommands();

}  // namespace harness
