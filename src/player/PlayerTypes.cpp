#include "player/PlayerTypes.h"

#include "platform/engine/Registry.h"
#include "player/FPSPlayer.h"
#include "player/GameWeaponUnit.h"
#include "player/InputControl.h"
#include "player/LevelVitals.h"

namespace {

// The kit's player rig names the kit's plain input flags. In the game the rig carries the game's
// input mapping instead: scenes naming "InputFlags" get this stand-in, which adds nothing to
// InputControl and exists only so that InputControl keeps its own name in the registry.
class RigInputControl final : public InputControl {};

}  // namespace

void RegisterPlayerTypes() {
    RegisterInputControl();
    engine::Registry::Get().StandsInFor<RigInputControl, InputControl>("InputFlags");  // after InputControl
    RegisterFPSPlayer();
    RegisterGameWeaponUnit();
    RegisterLevelVitals();
}
