#include "platform/kit/PlayerMotor.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/LookController.h"
#include "platform/kit/PlayerContract.h"

namespace kit {

using engine::Time;
using engine::Vec3;

void PlayerMotor::Start() {
    player_ = gameObject().GetComponent<PlayerContract>();
    input_ = player_ && player_->InputComponent ? player_->InputComponent.get()
                                                : gameObject().GetComponent<InputFlags>();
    controller_ = gameObject().GetComponent<engine::CharacterController>();
    if (player_ && player_->LookComponent) view_ = &player_->LookComponent->gameObject();
    if (view_) viewHeight_ = view_->transform().localPosition().y;
}

void PlayerMotor::LateUpdate() {
    const float dt = Time::deltaTime();
    InputFlags* in = input_.get();
    const bool restarting = player_ && player_->restarting;
    if (in && !restarting) {
        inputX = in->moveX;
        inputY = in->moveY;
    } else if (!in) {
        inputX = inputY = 0;
    }

    // Stances: crouch and prone while their inputs are held; standing up again needs both let go.
    crouched = in && in->crouchHold && !(in->proneHold);
    prone = in && in->proneHold;
    const bool moving = inputX != 0 || inputY != 0;
    proneMove = prone && moving;

    // Sprint: forward only, standing, until the input is let go or something cancels it.
    const bool sprintInput = in && in->sprintHold;
    if (!sprintInput) cancelSprint = false;
    const bool wantSprint = sprintInput && canRun && !cancelSprint && inputY > 0 && !crouched && !prone;
    if (sprintActive && !wantSprint) sprintStopTime = static_cast<float>(Time::time());
    sprintActive = wantSprint;

    float speed = walkSpeed;
    if (prone)
        speed = proneSpeed;
    else if (crouched)
        speed = crouchSpeed;
    else if (sprintActive)
        speed = sprintSpeed;
    speed *= moveSpeedMult;

    // Walk in the body's horizontal plane.
    engine::Transform& t = transform();
    Vec3 forward = t.forward();
    forward.y = 0;
    forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : Vec3(0, 0, 1);
    const Vec3 right(forward.z, 0, -forward.x);
    Vec3 wish = right * inputX + forward * inputY;
    if (glm::length(wish) > 1) wish = glm::normalize(wish);
    Vec3 horizontal = wish * speed;

    if (grounded && in && in->jumpPress && !prone && !restarting) {
        fallSpeed_ = -jumpSpeed;
        jumping = true;
        if (player_ && !player_->jumpfx.empty())
            if (auto* audio = gameObject().GetComponent<engine::AudioSource>()) audio->PlayOneShot(player_->jumpfx);
    }
    fallSpeed_ += gravity * dt;
    const Vec3 motion = (horizontal + Vec3(0, -fallSpeed_, 0)) * dt;

    if (engine::CharacterController* cc = controller_.get()) {
        const Vec3 before = t.position();
        cc->Move(motion);
        grounded = cc->isGrounded();
        velocity_ = dt > 0 ? (t.position() - before) / dt : Vec3(0, 0, 0);
    } else {
        // No controller: a body on flat ground at its own height.
        t.Translate(Vec3(motion.x, 0, motion.z));
        grounded = true;
        velocity_ = horizontal;
    }
    if (engine::GameObject* view = view_.get()) {
        const float goal = viewHeight_ - (prone ? proneViewDrop : crouched ? crouchViewDrop : 0.0f);
        engine::Vec3 local = view->transform().localPosition();
        const float step = viewDropSpeed * dt;
        const float y = local.y;
        local.y = std::fabs(goal - y) <= step ? goal : y + (goal > y ? step : -step);
        if (local.y != y) view->transform().SetLocalPosition(local);
    }
    if (grounded && fallSpeed_ > 0) {
        fallSpeed_ = 1.0f;  // keeps the controller pressed to the ground
        jumping = false;
    }
}

void RegisterPlayerMotor(engine::Registry& r) {
    r.Add<PlayerMotor>("PlayerMotor")
        .Field("walkSpeed", &PlayerMotor::walkSpeed)
        .Field("sprintSpeed", &PlayerMotor::sprintSpeed)
        .Field("crouchSpeed", &PlayerMotor::crouchSpeed)
        .Field("proneSpeed", &PlayerMotor::proneSpeed)
        .Field("jumpSpeed", &PlayerMotor::jumpSpeed)
        .Field("gravity", &PlayerMotor::gravity)
        .Field("moveSpeedMult", &PlayerMotor::moveSpeedMult)
        .Field("canRun", &PlayerMotor::canRun)
        .Field("playerHeightMod", &PlayerMotor::playerHeightMod)
        .Field("crouchViewDrop", &PlayerMotor::crouchViewDrop)
        .Field("proneViewDrop", &PlayerMotor::proneViewDrop)
        .Field("viewDropSpeed", &PlayerMotor::viewDropSpeed)
        .Field("inputX", &PlayerMotor::inputX)
        .Field("inputY", &PlayerMotor::inputY)
        .Field("cancelSprint", &PlayerMotor::cancelSprint)
        .Field("sprintActive", &PlayerMotor::sprintActive)
        .Field("sprintStopTime", &PlayerMotor::sprintStopTime)
        .Field("grounded", &PlayerMotor::grounded)
        .Field("crouched", &PlayerMotor::crouched)
        .Field("prone", &PlayerMotor::prone)
        .Field("proneMove", &PlayerMotor::proneMove)
        .Field("hideWeapon", &PlayerMotor::hideWeapon)
        .Field("holdingBreath", &PlayerMotor::holdingBreath)
        .Field("drowning", &PlayerMotor::drowning)
        .Field("holdingObject", &PlayerMotor::holdingObject);
}

}  // namespace kit
