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
}

void CameraRig::Update() {
    if (InputFlags* in = input_.get())
        if (in->toggleCameraDown) thirdPersonActive = !thirdPersonActive;
    const float goal = thirdPersonActive ? thirdPersonDistance : 0.0f;
    const float step = distanceSpeed * engine::Time::deltaTime();
    if (std::fabs(goal - currentDistance) <= step)
        currentDistance = goal;
    else
        currentDistance += goal > currentDistance ? step : -step;
    engine::Vec3 local = transform().localPosition();
    local.z = baseZ_ - currentDistance - (thirdPersonActive ? zoomDistance : 0.0f);
    transform().SetLocalPosition(local);
}

void RegisterCameraRig(engine::Registry& r) {
    r.Add<CameraRig>("CameraRig")
        .Field("weaponObj", &CameraRig::weaponObj)
        .Field("thirdPersonActive", &CameraRig::thirdPersonActive)
        .Field("thirdPersonDistance", &CameraRig::thirdPersonDistance)
        .Field("zoomDistance", &CameraRig::zoomDistance)
        .Field("currentDistance", &CameraRig::currentDistance)
        .Field("distanceSpeed", &CameraRig::distanceSpeed);
}

}  // namespace kit
