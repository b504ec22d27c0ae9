/*
 * Shows or hides the menu panel as the component is enabled or disabled, and mirrors that in the
 * player's menuDisplayed flag.
 */
#include "platform/kit/KitMenu.h"

#include "platform/engine/Engine.h"
#include "platform/kit/PlayerContract.h"

namespace kit {

void KitMenu::OnEnable() {
    if (menuObj) menuObj->SetActive(true);
    if (PlayerContract* p = FindPlayer()) p->menuDisplayed = true;
}

void KitMenu::OnDisable() {
    if (menuObj) menuObj->SetActive(false);
    // With no current engine the player lookup is skipped, though the panel has already been
    // hidden.
    if (engine::Engine::HasCurrent())
        if (PlayerContract* p = FindPlayer()) p->menuDisplayed = false;
}

void RegisterKitMenu(engine::Registry& r) {
    r.Add<KitMenu>("KitMenu")
        .Field("useMainMenu", &KitMenu::useMainMenu, "the menu input opens the kit's menu")
        .Field("menuObj", &KitMenu::menuObj, "the kit menu's panel, shown while the component is enabled");
}

}  // namespace kit
