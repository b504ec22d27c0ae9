#include "platform/engine/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Canvas.h"

namespace engine {

bool Button::IsClickable() const { return isActiveAndEnabled() && interactable; }

bool Button::Click() {
    if (!IsClickable()) return false;
    // The nearest canvas that names a click sound gives the button its click.
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (const Canvas* c = g->GetComponent<Canvas>(); c && !c->clickSound.empty()) {
            AudioSource::PlayClipFlat(c->clickSound, c->clickVolume);
            break;
        }
    onClick.Invoke();
    return true;
}

void RegisterButton(Registry& r) {
    r.Add<Button>("Button").Field("onClick", &Button::onClick).Field("interactable", &Button::interactable);
}

}  // namespace engine
