#pragma once
// Arms an edge-climb zone: whatever body enters this trigger, the box zone it names is switched on.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/physics/Physics.h"

namespace engine {
class Registry;
}

namespace game {

class EdgeClimbTriggerActivate : public engine::Component {
public:
    engine::Ref<engine::BoxCollider> triggerToActivate;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::MissingRefs missingRefs_;
};

void RegisterEdgeClimbTriggerActivate(engine::Registry& r);

}  // namespace game
