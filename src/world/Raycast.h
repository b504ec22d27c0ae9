#pragma once
// An aiming aid: while the object it watches (normally the camera) points at a target tagged
// "hitobject" no more than 20 units from this component's object, the movement stick and the run
// button come back and an effect shows; pointing at such a target farther away hides the effect.
// The controls are only ever switched on here.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneRefs.h"

namespace engine {
class Registry;
}

namespace game {

class Raycast : public engine::Component {
public:
    engine::Ref<engine::GameObject> MainObect;
    engine::Ref<engine::GameObject> Particle;

    void Update() override;

private:
    engine::MissingRefs missingRefs_;
};

void RegisterRaycast(engine::Registry& r);

}  // namespace game
