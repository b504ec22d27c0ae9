#pragma once
// A spot that sets a group of story characters running when the player reaches it: each character's
// CharactersMove, disabled in the scene, is switched on in array order.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace game {

class CharactersAnimation : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Characters;

    void OnTriggerEnter(engine::Collider& other) override;
};

void RegisterCharactersAnimation(engine::Registry& r);

}  // namespace game
