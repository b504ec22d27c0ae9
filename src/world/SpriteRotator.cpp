/*
 * Adds the same turn to its object's rotation on each update. An axis left at 0 adds nothing, so a
 * zSpeed of 3 alone makes a full turn in 120 frames.
 */
#include "world/SpriteRotator.h"

#include "platform/engine/GameObject.h"

namespace game {

void SpriteRotator::Update() { transform().Rotate(engine::Vec3(xSpeed, ySpeed, zSpeed)); }

void RegisterSpriteRotator(engine::Registry& r) {
    r.Add<SpriteRotator>("SpriteRotator")
        .Field("xSpeed", &SpriteRotator::xSpeed, "degrees a frame about the local x axis")
        .Field("ySpeed", &SpriteRotator::ySpeed, "degrees a frame about the local y axis")
        .Field("zSpeed", &SpriteRotator::zSpeed, "degrees a frame about the local z axis");
}

}  // namespace game
