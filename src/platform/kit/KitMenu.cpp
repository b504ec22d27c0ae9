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
    if (engine::Engine::HasCurrent())
        if (PlayerContract* p = FindPlayer()) p->menuDisplayed = false;
}

void RegisterKitMenu(engine::Registry& r) {
    r.Add<KitMenu>("KitMenu").Field("useMainMenu", &KitMenu::useMainMenu).Field("menuObj", &KitMenu::menuObj);
}

}  // namespace kit
