#include "world/GunRotation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/touch/TouchInput.h"

namespace game {

void GunRotation::Update() {
    Yspeed = touch::TouchInput::GetAxis("Mouse X");
    // About the local down axis: a positive look turns it the other way from a turn about up.
    transform().Rotate({0, -Yspeed, 0});
}

void RegisterGunRotation(engine::Registry& r) {
    r.Add<GunRotation>("GunRotation")
        .State("Yspeed", &GunRotation::Yspeed, "the last horizontal look value read, degrees per frame");
}

}  // namespace game
