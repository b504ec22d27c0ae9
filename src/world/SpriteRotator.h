#pragma once
// Spins its object about its own axes by a fixed angle every frame (degrees per frame, so it turns
// faster at higher frame rates).
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace game {

class SpriteRotator : public engine::Component {
public:
    float xSpeed = 0;
    float ySpeed = 0;
    float zSpeed = 0;

    void Update() override;
};

void RegisterSpriteRotator(engine::Registry& r);

}  // namespace game
