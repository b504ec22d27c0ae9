/*
 * Slides the camera back along its local z for the third-person view and turns it back to rest
 * after a kick. Start records the local depth and rotation that both motions are measured from, so
 * it has to run before Update moves anything. Other code may turn the camera off its rest; Update
 * wears that away, and SettleKick drops it in one go.
 */
#include "platform/kit/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/PlayerContract.h"

namespace kit {

void CameraRig::Start() {
    if (PlayerContract* p = gameObject().GetComponentInParent<PlayerContract>()) input_ = p->InputComponent;
    baseZ_ = transform().localPosition().z;
    rest_ = transform().localRotation();
}

void CameraRig::Update() {
    if (InputFlags* in = input_.get())
        if (in->toggleCameraDown) thirdPersonActive = !thirdPersonActive;
    const float goal = thirdPersonActive ? thirdPersonDistance : 0.0f;
    // The distance moves at a constant rate, not by a share of the gap: at 8 units per second, a
    // distance of 3 takes 0.375 s. Landing on the goal once it is within one step prevents jitter
    // around it.
    const float step = distanceSpeed * engine::Time::deltaTime();
    if (std::fabs(goal - currentDistance) <= step)
        currentDistance = goal;
    else
        currentDistance += goal > currentDistance ? step : -step;
    engine::Vec3 local = transform().localPosition();
    // Only currentDistance is eased; zoomDistance is added or dropped in the same frame as the
    // view toggles.
    local.z = baseZ_ - currentDistance - (thirdPersonActive ? zoomDistance : 0.0f);
    transform().SetLocalPosition(local);
    // At 6 per second and a 0.02 s frame, 12% of the remaining turn is undone. The clamp keeps a
    // long frame from turning past rest.
    const float back = std::clamp(kickRecovery * engine::Time::deltaTime(), 0.0f, 1.0f);
    if (back > 0) transform().SetLocalRotation(glm::slerp(transform().localRotation(), rest_, back));
}

void CameraRig::SettleKick() { transform().SetLocalRotation(rest_); }

void RegisterCameraRig(engine::Registry& r) {
    r.Add<CameraRig>("CameraRig")
        .Field("weaponObj", &CameraRig::weaponObj,
               "the weapon object that follows the camera; the player reads it at start")
        .Field("thirdPersonActive", &CameraRig::thirdPersonActive,
               "start in the third-person view instead of first person")
        .Field("thirdPersonDistance", &CameraRig::thirdPersonDistance,
               "how far behind the player the third-person camera sits, units")
        .Field("zoomDistance", &CameraRig::zoomDistance,
               "extra distance back while the third-person view is zoomed out, units")
        .State("currentDistance", &CameraRig::currentDistance,
               "how far behind the player the camera is now, easing toward its goal (units)")
        .Field("distanceSpeed", &CameraRig::distanceSpeed, "share of the gap to the goal distance closed per second")
        .Field("kickRecovery", &CameraRig::kickRecovery, "share of a damage kick's offset recovered per second");
}

}  // namespace kit
