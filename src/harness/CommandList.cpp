#include "harness/AdsCommands.h"
#include "harness/CombatCommands.h"
#include "harness/MissionCommands.h"
#include "harness/PlayerCommands.h"
#include "harness/Runner.h"
#include "harness/SoundCommands.h"

// Every command word of the scenario scripts, subsystem by subsystem; a word none of them registers is
// an unknown command.

namespace harness {

void RegisterAllCommands() {
    RegisterCoreCommands();
    RegisterAdsCommands();
    RegisterPlayerCommands();
    RegisterCombatCommands();
    RegisterSoundCommands();
    RegisterMissionCommands();
}

}  // namespace harness
