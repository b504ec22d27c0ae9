#pragma once
// A two-part spinner (a radar dish on its mast, a fan): its own object turns by rotSpeed degrees a
// frame about its local z axis, backwards; backrotator turns 8 degrees a frame about its own x axis.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace game {

class ObjectRotator : public engine::Component {
public:
    float rotSpeed = 0;
    engine::Ref<engine::GameObject> backrotator;

    void Update() override;
};

void RegisterObjectRotator(engine::Registry& r);

}  // namespace game
