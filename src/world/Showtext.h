#pragma once
// A spot that flashes a message for 3 seconds when the player walks in. Each visit starts its own
// 3-second wait, so the first wait still running hides the message.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace game {

class Showtext : public engine::Component {
public:
    engine::Ref<engine::GameObject> goback;

    void OnTriggerEnter(engine::Collider& other) override;
    engine::Routine HideAfterWhile();
};

void RegisterShowtext(engine::Registry& r);

}  // namespace game
