#pragma once
// A checkpoint marker of a level's route: when the player reaches it, the next marker of the chain
// appears and this one is gone for the rest of the level.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace game {

class CheckPoints : public engine::Component {
public:
    engine::Ref<engine::GameObject> nextCheckpoints;  // none: the end of the chain

    void OnTriggerEnter(engine::Collider& other) override;
};

void RegisterCheckPoints(engine::Registry& r);

}  // namespace game
