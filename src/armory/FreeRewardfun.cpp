// The free-reward button's handlers. The shop shares its object with the main menu, whose character
// steps aside while the reward panel shows.
#include "armory/WeaponSelection.h"
#include "game/Keys.h"
#include "menu/Main_Menu.h"
#include "menu/SceneRefs.h"
#include "platform/engine/Log.h"
#include "platform/store/Prefs.h"

using store::Prefs;

namespace game {
namespace {

Main_Menu* MenuBeside(const WeaponSelection& shop) {
    Main_Menu* menuController = shop.gameObject().GetComponent<Main_Menu>();
    if (!menuController)
        engine::Log::Error("WeaponSelection on '" + shop.gameObject().Path() +
                           "': no Main_Menu on the same object; the menu character is left as it is");
    return menuController;
}

}  // namespace

void WeaponSelection::FreeReward() {
    if (refused()) return;
    Prefs::SetInt(keys::FreeReward, 1);
}

void WeaponSelection::FreeRewardfun() {
    if (refused()) return;
    const int coins = Prefs::AddInt(keys::TotalReward, 500);
    if (TotalCoinTxt) TotalCoinTxt->text = "  " + std::to_string(coins);
    menu::Show(FreeRewardPanel);
    if (Main_Menu* menuController = MenuBeside(*this)) menu::Hide(menuController->MainCharacter);
}

void WeaponSelection::CloseFreeRewardPanel() {
    menu::Hide(FreeRewardPanel);
    if (Main_Menu* menuController = MenuBeside(*this)) menu::Show(menuController->MainCharacter);
}

}  // namespace game
