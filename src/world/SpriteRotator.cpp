#include "world/SpriteRotator.h"

#include "platform/engine/GameObject.h"

void SpriteRotator::Update() { transform().Rotate(engine::Vec3(xSpeed, ySpeed, zSpeed)); }

void RegisterSpriteRotator(engine::Registry& r) {
    r.Add<SpriteRotator>("SpriteRotator")
        .Field("xSpeed", &SpriteRotator::xSpeed)
        .Field("ySpeed", &SpriteRotator::ySpeed)
        .Field("zSpeed", &SpriteRotator::zSpeed);
}
