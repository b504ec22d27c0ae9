/*
 * Turns look input into a view direction, with yaw put on the body and pitch on this node. Start
 * finds the input and takes over the body's yaw, Update adds each frame's input, and LookAt sets
 * both angles from a world point. Both paths end in Apply, which limits the angles and writes them
 * to the transforms.
 */
#include "platform/kit/LookController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/media/Camera.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/PlayerContract.h"

namespace kit {

using engine::Vec3;

engine::GameObject* LookController::Body() const {
    if (playerObj) return playerObj.get();
    return gameObject().parent();
}

void LookController::Start() {
    if (PlayerContract* p = gameObject().GetComponentInParent<PlayerContract>()) input_ = p->InputComponent;
    // Fallback when no contract is found above this node or it names no input: use the flags on
    // the body itself.
    if (!input_)
        if (engine::GameObject* body = Body()) input_ = body->GetComponent<InputFlags>();
    // Without this the first Update would turn the body away from its placed heading.
    if (engine::GameObject* body = Body()) rotationX = body->transform().eulerAngles().y;
}

void LookController::Update() {
    if (InputFlags* in = input_.get()) {
        rotationX += in->lookX * sensitivityX;
        rotationY += in->lookY * sensitivityY;
    }
    Apply();
}

void LookController::Apply() {
    // Keeps yaw small while preserving its sign: 725 becomes 5 and -370 becomes -10.
    rotationX = std::fmod(rotationX, 360.0f);
    // The stored pitch itself is limited, so pushing past the end builds up nothing that must be
    // undone later.
    rotationY = std::clamp(rotationY, minimumY, maximumY);
    if (engine::GameObject* body = Body()) {
        Vec3 e = body->transform().localEulerAngles();
        body->transform().SetLocalEulerAngles(Vec3(e.x, rotationX, e.z));
    }
    // Positive pitch looks up, which is a negative turn about the node's x axis.
    transform().SetLocalEulerAngles(Vec3(-rotationY, 0, 0));
}

void LookController::LookAt(const Vec3& worldPoint) {
    Vec3 from = transform().position();
    if (engine::Camera* cam = gameObject().GetComponentInChildren<engine::Camera>(true)) {
        // A kick from a hit would throw the look off the point.
        if (CameraRig* rig = cam->gameObject().GetComponent<CameraRig>()) rig->SettleKick();
        from = cam->transform().position();
    }
    const Vec3 d = worldPoint - from;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // A point at the eye gives no direction, so the angles stay as they are.
    if (flat < 1e-5f && std::fabs(d.y) < 1e-5f) return;
    // Yaw of the whole view; the body's parent may itself be turned.
    float parentYaw = 0;
    if (engine::GameObject* body = Body())
        if (engine::Transform* p = body->transform().parent()) parentYaw = p->eulerAngles().y;
    // Yaw 0 faces +z and 90 faces +x. For d = (1, 0, 1) under a parent turned 90, this gives 45 -
    // 90 = -45.
    rotationX = glm::degrees(std::atan2(d.x, d.z)) - parentYaw;
    // Apply still clamps this, so a very steep point may not be reached.
    rotationY = glm::degrees(std::atan2(d.y, flat));
    Apply();
}

void RegisterLookController(engine::Registry& r) {
    r.Add<LookController>("LookController")
        .Field("sensitivityX", &LookController::sensitivityX, "degrees of yaw per unit of look input per frame")
        .Field("sensitivityY", &LookController::sensitivityY, "degrees of pitch per unit of look input per frame")
        .Field("minimumY", &LookController::minimumY, "lowest the view can look down, degrees (negative)")
        .Field("maximumY", &LookController::maximumY, "highest the view can look up, degrees")
        .State("rotationX", &LookController::rotationX, "yaw of the view, degrees")
        .State("rotationY", &LookController::rotationY, "pitch of the view, degrees, up positive")
        .State("dzAiming", &LookController::dzAiming, "dead-zone aiming is on: the weapon moves before the view turns")
        .Field("playerObj", &LookController::playerObj,
               "the body that turns with the view's yaw; none: the parent object");
}

}  // namespace kit
