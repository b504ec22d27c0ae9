/*
 * Carries out a click in a fixed order: refuse it if the button is not live, tell the one observer
 * shared by all buttons, play a click sound, then run the click list. Registration makes the
 * button's fields known by name and supplies the reset that clears the observer.
 */
#include "platform/engine/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Canvas.h"

namespace engine {

namespace {
// Built on first use, and returned by reference so that callers can replace or clear it.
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
    // The nearest canvas that names a click sound gives the button its click.
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (const Canvas* c = g->GetComponent<Canvas>(); c && !c->clickSound.empty()) {
            // The search starts at the button's own object and passes over a canvas without a
            // sound.
            AudioSource::PlayClipFlat(c->clickSound, c->clickVolume);
            break;
        }
    // Comes last, so the observer and the sound precede whatever the handlers change.
    onClick.Invoke();
    return true;
}

void RegisterButton(Registry& r) {
    r.Add<Button>("Button")
        // Whoever watched the clicks (a recording) watched one application's.
        .ClassWide([] { ClickObserver() = nullptr; })
        .Field("onClick", &Button::onClick,
               "handlers called on a click: a target component, a method and an optional argument each")
        .Field("interactable", &Button::interactable, "false: clicks are refused and the button is drawn faded");
}

}  // namespace engine
