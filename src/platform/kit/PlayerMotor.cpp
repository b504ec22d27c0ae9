/*
 * Turns the input flags into the player's movement, stance, landing damage, view height and
 * footsteps. Start looks up the collaborators once; LateUpdate then settles stance and sprint,
 * builds a horizontal velocity, adds the vertical speed and moves the controller. Damage, view and
 * footsteps come after the move because landing and footsteps depend on where it ended. Vertical
 * speed is stored as a fall speed, positive downwards, and carries over between frames together
 * with grounded, which the next frame's jump test reads.
 */
#include "platform/kit/PlayerMotor.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/LookController.h"
#include "platform/kit/PlayerContract.h"

namespace kit {

using engine::Time;
using engine::Vec3;

void PlayerMotor::Start() {
    player_ = gameObject().GetComponent<PlayerContract>();
    // The player's own link wins; a sibling input component serves only when there is no player or
    // its link is empty.
    input_ = player_ && player_->InputComponent ? player_->InputComponent.get()
                                                : gameObject().GetComponent<InputFlags>();
    controller_ = gameObject().GetComponent<engine::CharacterController>();
    // The view is reached only through the player's look link, which must be filled by now. If it
    // is empty, view_ stays unset and crouching or lying prone leaves the view where it is.
    if (player_ && player_->LookComponent) view_ = &player_->LookComponent->gameObject();
    // The standing eye height, from which both stance drops are measured; it has to be read before
    // any drop has been applied.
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
    // Prone wins when both inputs are held, so crouched and prone are never true together.
    prone = in && in->proneHold;
    const bool moving = inputX != 0 || inputY != 0;
    proneMove = prone && moving;

    // Sprint: forward only, standing, until the input is let go or something cancels it.
    const bool sprintInput = in && in->sprintHold;
    // A cancelled sprint stays off while the input remains held; letting go re-arms it for the
    // next press.
    if (!sprintInput) cancelSprint = false;
    const bool wantSprint = sprintInput && canRun && !cancelSprint && inputY > 0 && !crouched && !prone;
    // Tested before sprintActive is overwritten, so the time is stamped once, on the frame the
    // sprint ends.
    if (sprintActive && !wantSprint) sprintStopTime = static_cast<float>(Time::time());
    sprintActive = wantSprint;

    float speed = walkSpeed;
    if (prone)
        speed = proneSpeed;
    else if (crouched)
        speed = crouchSpeed;
    else if (sprintActive)
        speed = sprintSpeed;
    // The multiplier applies to whichever stance speed was chosen: a sprint of 7 with a multiplier
    // of 1.5 gives 10.5 units per second.
    speed *= moveSpeedMult;

    // Walk in the body's horizontal plane.
    engine::Transform& t = transform();
    Vec3 forward = t.forward();
    forward.y = 0;
    // Flattening shortens a tilted forward vector, so it is brought back to length 1. A body
    // facing straight up or down has no horizontal part left to normalize and falls back to +Z.
    forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : Vec3(0, 0, 1);
    const Vec3 right(forward.z, 0, -forward.x);
    Vec3 wish = right * inputX + forward * inputY;
    // Only vectors longer than 1 are scaled down: full forward plus full sideways has length 1.41
    // and becomes 1, so diagonals are no faster, while a half-pushed axis of 0.5 still walks at
    // half speed.
    if (glm::length(wish) > 1) wish = glm::normalize(wish);
    Vec3 horizontal = wish * speed;

    // Here grounded is still the result of the previous frame's move.
    if (grounded && in && in->jumpPress && !prone && !restarting) {
        // Negative means upwards. With the default 5 and gravity 20 the jump peaks about 5 * 5 /
        // (2 * 20) = 0.6 units up.
        fallSpeed_ = -jumpSpeed;
        jumping = true;
        if (player_ && !player_->jumpfx.empty())
            if (auto* audio = gameObject().GetComponent<engine::AudioSource>()) audio->PlayOneShot(player_->jumpfx);
    }
    fallSpeed_ += gravity * dt;
    const Vec3 motion = (horizontal + Vec3(0, -fallSpeed_, 0)) * dt;

    // Kept because the move overwrites grounded; comparing the two limits landing damage to the
    // frame of touchdown. With the defaults, landing at 15 costs (15 - 12) * 5 = 15 hit points.
    const bool wasGrounded = grounded;
    const float landingSpeed = fallSpeed_;
    if (engine::CharacterController* cc = controller_.get()) {
        const Vec3 before = t.position();
        cc->Move(motion);
        grounded = cc->isGrounded();
        // A hard landing hurts: every unit of speed beyond the safe one costs fallDamageMult hit points.
        if (grounded && !wasGrounded && landingSpeed > fallDamageSpeed && player_)
            player_->ApplyDamage((landingSpeed - fallDamageSpeed) * fallDamageMult, nullptr, false);
        // Taken from the distance really covered rather than the speed asked for, so a player
        // pushing against a wall has no horizontal velocity and makes no footsteps. A zero dt
        // would divide by zero, hence the guard.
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
        // Moves at a constant rate and lands exactly on the goal once it is within one step, so
        // the view neither overshoots nor jitters. At the default 4 units per second the crouch
        // drop of 0.6 takes 0.15 seconds.
        local.y = std::fabs(goal - y) <= step ? goal : y + (goal > y ? step : -step);
        if (local.y != y) view->transform().SetLocalPosition(local);
    }
    // Only a downward speed is reset. If the controller still reports ground on the frame a jump
    // begins, the negative speed survives and the jump goes on.
    if (grounded && fallSpeed_ > 0) {
        fallSpeed_ = 1.0f;  // keeps the controller pressed to the ground
        jumping = false;
    }
    // Only horizontal distance counts, and crawling or being in the air passes 0, so neither makes
    // step sounds.
    Footstep(grounded && !prone ? glm::length(Vec3(velocity_.x, 0, velocity_.z)) * dt : 0.0f);
}

// Matches by substring, case-sensitively, and the first hit wins, so the order of the tests
// matters: "wood_barrel" gives wood, not metal. An empty or unknown name gives concrete. The
// result refers to a member of this motor, so it must not outlive it.
const engine::Asset& PlayerMotor::StepSoundFor(const std::string& m) const {
    auto has = [&](const char* word) { return m.find(word) != std::string::npos; };
    if (has("sand")) return stepSand;
    if (has("grass") || has("leaves")) return stepGrass;
    if (has("wood") || has("plank") || has("crate") || has("bark")) return stepWood;
    if (has("metal") || has("container") || has("barrel")) return stepMetal;
    return stepConcrete;
}

void PlayerMotor::Footstep(float moved) {
    if (moved <= 0) {
        // Standing still or in the air: the next step falls as soon as the feet move again.
        if (!grounded) stepTravel_ = stepLength * 0.8f;
        return;
    }
    stepTravel_ += moved;
    // Sprinting lengthens the stride by 1.3, from 1.9 to 2.47 units by default, so the sounds
    // don't speed up in full proportion to the speed.
    if (stepTravel_ < stepLength * (sprintActive ? 1.3f : 1.0f)) return;
    stepTravel_ = 0;
    auto* audio = gameObject().GetComponent<engine::AudioSource>();
    if (!audio) return;
    // What the feet stand on: the surface straight below, as drawn.
    std::string material;
    engine::RaycastHit hit;
    // Starting half a unit above the position keeps the ray from beginning inside or under the
    // floor; with a length of 3 it reaches 2.5 units below the position.
    const Vec3 from = transform().position() + Vec3(0, 0.5f, 0);
    // Clears the bits of layers 2 and 8, so a collider on either is not taken for the ground.
    const int notThePlayer = ~((1 << 2) | (1 << 8));
    // No hit, or a collider without a mesh renderer beside it, leaves the name empty, which
    // selects the concrete clip.
    if (engine::Physics::Raycast(from, Vec3(0, -1, 0), 3.0f, hit, notThePlayer) && hit.collider)
        if (auto* mr = hit.collider->gameObject().GetComponent<engine::MeshRenderer>()) material = mr->material.name;
    const engine::Asset& clip = StepSoundFor(material);
    if (!clip.empty()) audio->PlayOneShot(clip, crouched ? stepVolume * 0.5f : stepVolume);
}

void RegisterPlayerMotor(engine::Registry& r) {
    // Each name string is separate from the member it points to, so renaming a member does not
    // change its registered name.
    r.Add<PlayerMotor>("PlayerMotor")
        .Field("walkSpeed", &PlayerMotor::walkSpeed, "walking speed, units per second")
        .Field("sprintSpeed", &PlayerMotor::sprintSpeed, "sprinting speed, units per second")
        .Field("crouchSpeed", &PlayerMotor::crouchSpeed, "walking speed while crouched, units per second")
        .Field("proneSpeed", &PlayerMotor::proneSpeed, "crawling speed, units per second")
        .Field("jumpSpeed", &PlayerMotor::jumpSpeed, "upward speed of a jump, units per second")
        .Field("gravity", &PlayerMotor::gravity, "downward acceleration, units per second squared")
        .State("moveSpeedMult", &PlayerMotor::moveSpeedMult,
               "multiplier on every speed; bullet time raises it so the player keeps pace")
        .Field("canRun", &PlayerMotor::canRun, "the sprint input works")
        .Field("playerHeightMod", &PlayerMotor::playerHeightMod, "added to the player's use reach, units")
        .Field("crouchViewDrop", &PlayerMotor::crouchViewDrop, "how far the view sinks when crouching, units")
        .Field("proneViewDrop", &PlayerMotor::proneViewDrop, "how far the view sinks when lying prone, units")
        .Field("viewDropSpeed", &PlayerMotor::viewDropSpeed,
               "how fast the view sinks or rises on crouch and prone, units per second")
        .Field("fallDamageSpeed", &PlayerMotor::fallDamageSpeed,
               "landing faster than this hurts, units per second (12: about a 3.6 m drop)")
        .Field("fallDamageMult", &PlayerMotor::fallDamageMult,
               "hit points lost per unit of landing speed beyond fallDamageSpeed")
        .Field("stepLength", &PlayerMotor::stepLength, "one footstep sound per this many units walked on the ground")
        .Field("stepVolume", &PlayerMotor::stepVolume, "level 0..1 of the footstep sounds")
        .Field("stepConcrete", &PlayerMotor::stepConcrete, "footstep clip on concrete")
        .Field("stepSand", &PlayerMotor::stepSand, "footstep clip on sand")
        .Field("stepGrass", &PlayerMotor::stepGrass, "footstep clip on grass")
        .Field("stepWood", &PlayerMotor::stepWood, "footstep clip on wood")
        .Field("stepMetal", &PlayerMotor::stepMetal, "footstep clip on metal")
        .State("inputX", &PlayerMotor::inputX, "sideways movement input this frame, -1..1")
        .State("inputY", &PlayerMotor::inputY, "forward movement input this frame, -1..1")
        .State("cancelSprint", &PlayerMotor::cancelSprint,
               "set to end a sprint; cleared once the sprint input is let go")
        .State("sprintActive", &PlayerMotor::sprintActive, "the player sprints")
        .State("sprintStopTime", &PlayerMotor::sprintStopTime, "game time the last sprint ended, seconds")
        .State("grounded", &PlayerMotor::grounded, "the player stands on the ground")
        .State("crouched", &PlayerMotor::crouched, "the player is crouched")
        .State("prone", &PlayerMotor::prone, "the player lies prone")
        .State("proneMove", &PlayerMotor::proneMove, "the player crawls")
        .State("hideWeapon", &PlayerMotor::hideWeapon, "the weapon in hand is holstered (the holster input toggles it)")
        .State("holdingBreath", &PlayerMotor::holdingBreath, "the player holds breath to steady a zoomed shot")
        .State("drowning", &PlayerMotor::drowning, "the player is under water and out of breath")
        .State("holdingObject", &PlayerMotor::holdingObject, "the player carries an object");
}

}  // namespace kit
