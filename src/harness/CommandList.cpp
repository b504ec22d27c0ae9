#include "harness/AdsCommands.h"
#include "harness/CombatCommands.h"
#include "harness/MissionCommands.h"
#include "harness/PlayerCommands.h"
#include "harness/Runner.h"
#include "harness/SoundCommands.h"

// Every command word of the scenario scripts, subsystem by subsystem. A subsystem's commands replace
// the "not available yet" answers that the core gives for words whose subsystem has not landed.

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
