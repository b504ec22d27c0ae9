/*
 * Turns its own object and an optional second part by fixed angles on each update. No frame time
 * enters the angles: a rotSpeed of 3 takes 120 frames for a full turn.
 */
#include "world/ObjectRotator.h"

#include "platform/engine/GameObject.h"

namespace game {

void ObjectRotator::Update() {
    transform().Rotate(engine::Vec3(0, 0, -rotSpeed));
    if (backrotator) backrotator->transform().Rotate(engine::Vec3(8, 0, 0));
}

void RegisterObjectRotator(engine::Registry& r) {
    r.Add<ObjectRotator>("ObjectRotator")
        .Field("rotSpeed", &ObjectRotator::rotSpeed, "degrees a frame, backwards about the local z axis")
        .Field("backrotator", &ObjectRotator::backrotator, "a second part turning 8 degrees a frame about its x axis");
}

}  // namespace game
