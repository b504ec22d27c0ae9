/*
 * Puts a button's click list behind a single clickability test and maps two scene data keys onto
 * its fields.
 */
#include "platform/engine/ui/Button.h"

namespace engine {

bool Button::IsClickable() const { return isActiveAndEnabled() && interactable; }

bool Button::Click() {
    if (!IsClickable()) return false;
    onClick.Invoke();
    return true;
}

void RegisterButton(Registry& r) {
    r.Add<Button>("Button").Field("onClick", &Button::onClick).Field("interactable", &Button::interactable);
}

}  // namespace engine
