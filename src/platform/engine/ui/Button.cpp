#include "platform/engine/ui/Button.h"

namespace engine {

namespace {
std::function<void(Button&)>& ClickObserver() {
    static std::function<void(Button&)> observer;
    return observer;
}
}  // namespace

void Button::ObserveClicks(std::function<void(Button&)> observer) { ClickObserver() = std::move(observer); }

bool Button::IsClickable() const { return isActiveAndEnabled() && interactable; }

bool Button::Click() {
    if (!IsClickable()) return false;
    if (ClickObserver()) ClickObserver()(*this);
    onClick.Invoke();
    return true;
}

void RegisterButton(Registry& r) {
    r.Add<Button>("Button").Field("onClick", &Button::onClick).Field("interactable", &Button::interactable);
}

}  // namespace engine
