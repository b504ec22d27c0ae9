#include "player/PlayerTypes.h"

#include "platform/engine/Registry.h"
#include "player/FPSPlayer.h"
#include "player/GameWeaponUnit.h"
#include "player/InputControl.h"

void RegisterPlayerTypes() {
    RegisterInputControl();
    // The kit's player rig names the kit's plain input flags; in the game it carries the game's mapping.
    engine::Registry::Get().StandsInFor<InputControl, kit::InputFlags>("InputFlags");
    RegisterFPSPlayer();
    RegisterGameWeaponUnit();
}
