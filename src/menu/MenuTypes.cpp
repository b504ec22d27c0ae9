/*
 * Passes the engine's shared registry to the registration function of each menu scene component,
 * the armory's among them.
 */
#include "menu/MenuTypes.h"

#include "armory/WeaponSelection.h"
#include "menu/LevelSelection.h"
#include "menu/Main_Menu.h"
#include "menu/RewardedButton.h"
#include "platform/engine/Registry.h"

namespace game {

void RegisterMenuTypes() {
    engine::Registry& r = engine::Registry::Get();
    RegisterMain_Menu(r);
    RegisterLevelSelection(r);
    RegisterRewardedButton(r);
    RegisterWeaponSelection(r);
}

}  // namespace game
