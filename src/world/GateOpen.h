#pragma once
// A gate that opens when the player arrives: its checkpoint marker goes and the gate's own animation
// player, disabled in the scene, is switched on to play the opening.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace game {

class GateOpen : public engine::Component {
public:
    engine::Ref<engine::GameObject> checkPoint;

    void OnTriggerEnter(engine::Collider& other) override;
};

void RegisterGateOpen(engine::Registry& r);

}  // namespace game
