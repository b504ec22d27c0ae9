#pragma once
// Turns its object with the player's horizontal look: each frame by the touch look axis "Mouse X", in
// degrees, about the object's own down axis.
#include "platform/engine/Component.h"

namespace engine {
class Registry;
}

namespace game {

class GunRotation : public engine::Component {
public:
    float Yspeed = 0;

    void Update() override;
};

void RegisterGunRotation(engine::Registry& r);

}  // namespace game
