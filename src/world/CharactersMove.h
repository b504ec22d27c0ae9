#pragma once
// A story character who runs off when its group is set going: on its first start it plays its running
// animation, turns to its target and lets its navigation agent take it there; it vanishes when its
// own trigger zone meets a zone tagged "finish". The component is disabled in the scene, so the
// character waits until CharactersAnimation switches it on.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneRefs.h"

namespace engine {
class Registry;
}

namespace game {

class CharactersMove : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::MissingRefs missingRefs_;
};

void RegisterCharactersMove(engine::Registry& r);

}  // namespace game
