/*
 * Poses the weapon in hand each late frame by adding small motions to its resting place. Every
 * motion is kept as an amount, mostly 0 to 1, that eases toward what the player and weapon are
 * doing; the amounts are then summed into one offset and one turn. The pose is always built from
 * the stored rest and not from the last pose, so nothing drifts. When the weapon changes, the old
 * one is put back on its rest before the new one is posed.
 */
#include "platform/kit/HandsMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"

namespace kit {

using engine::Quat;
using engine::Time;
using engine::Vec3;

namespace {
// Moves a value toward a goal at a rate per second.
float Ease(float value, float goal, float rate, float dt) {
    const float step = rate * dt;
    return std::fabs(goal - value) <= step ? goal : value + (goal > value ? step : -step);
}
}  // namespace

void HandsMotion::Start() {
    inventory_ = gameObject().GetComponent<WeaponInventory>();
    // Room for the units known now plus two, so raising weapons rarely has to reallocate.
    if (WeaponInventory* inv = inventory_.get()) rests_.reserve(inv->units().size() + 2);
    lastPos_ = transform().position();
}

// Finds a unit's resting place or records it on first sight, so the first call must come before
// the unit is posed. The pointer is good only until the next call, since adding an entry can move
// the vector.
HandsMotion::Rest* HandsMotion::RestOf(WeaponUnit& unit) {
    for (Rest& r : rests_)
        if (r.node.get() == &unit.gameObject()) return &r;
    // Once 64 or more entries fill the storage, no new unit is taken on, and LateUpdate leaves it
    // unposed.
    if (rests_.size() == rests_.capacity() && rests_.size() >= 64) return nullptr;
    Rest r;
    r.node = &unit.gameObject();
    r.pos = unit.transform().localPosition();
    r.rot = unit.transform().localRotation();
    rests_.push_back(r);
    return &rests_.back();
}

void HandsMotion::LateUpdate() {
    const float dt = Time::deltaTime();
    WeaponInventory* inv = inventory_.get();
    // While paused, dt is 0: the pose stays as it is and the speed below never divides by zero.
    if (!inv || dt <= 0) return;
    WeaponUnit* unit = inv->currentWeaponUnit.get();
    if (posed_ && (!unit || posed_.get() != &unit->gameObject())) {
        // The weapon put away goes back to its resting place, ready to be raised again.
        for (Rest& r : rests_)
            if (r.node.get() == posed_.get()) {
                posed_->transform().SetLocalPosition(r.pos);
                posed_->transform().SetLocalRotation(r.rot);
            }
        posed_ = nullptr;
    }
    if (!unit) return;
    Rest* rest = RestOf(*unit);
    if (!rest) return;
    posed_ = &unit->gameObject();

    // Walking: from how far the player really moved, so sliding along a wall bobs less.
    const Vec3 here = transform().position();
    Vec3 moved = here - lastPos_;
    lastPos_ = here;
    moved.y = 0;
    const PlayerContract* player = inv->player();
    const PlayerMotor* motor = player ? player->MotorComponent.get() : nullptr;
    // The floor of 0.5 keeps a tiny or zero walkSpeed from blowing up the ratio below.
    const float walk = motor ? std::max(0.5f, motor->walkSpeed) : 4.0f;
    const bool onGround = !motor || motor->grounded;
    const float speed = onGround ? glm::length(moved) / dt : 0.0f;
    // Walking at full speed gives 1 and running goes up to 1.8. In the air the goal is 0, so the
    // bob fades out instead of stopping dead.
    move_ = Ease(move_, std::min(speed / walk, 1.8f), 6.0f, dt);
    // The phase follows distance, not time, so steps match the ground covered: a full cycle takes
    // about 1.9 units. Wrapping at two pi keeps the float precise over a long game.
    phase_ = std::fmod(phase_ + glm::length(moved) * 3.3f, 6.2831853f);

    const double now = Time::time();
    // The rate is one over switchTime, so a switch of 0.5 s lowers the weapon fully in just that
    // time.
    swap_ = Ease(swap_, inv->switching ? 1.0f : 0.0f, 1.0f / std::max(0.05f, inv->switchTime), dt);
    reload_ = Ease(reload_, unit->reloading() ? 1.0f : 0.0f, 5.0f, dt);
    pull_ = Ease(pull_, unit->pulling() ? 1.0f : 0.0f, 6.0f, dt);
    const float sinceShot = static_cast<float>(now - unit->shootStartTime);
    // The kick is strongest at the shot and falls to about 37% after 0.05 s; by the 0.3 s cutoff
    // it is under 1%, so the cut doesn't show. Melee weapons and those that fire on release get
    // none.
    const float recoil = sinceShot >= 0 && sinceShot < 0.3f && unit->meleeSwingDelay <= 0 && !unit->fireOnRelease
                             ? std::exp(-sinceShot / 0.05f)
                             : 0.0f;
    float swing = 0;
    // Half a sine wave over 0.35 s: the swing peaks at 0.175 s and is back at 0 by the end.
    if (unit->meleeActive) swing = std::sin(std::clamp(sinceShot / 0.35f, 0.0f, 1.0f) * 3.1415927f);

    const float breathe = std::sin(static_cast<float>(now) * 1.7f) * 0.0015f;
    // Sideways sway completes one cycle per phase turn while the dip, using the absolute cosine,
    // comes twice, once for each foot. At the 1.8 cap a bobAmount of 0.012 sways 0.0216 units.
    Vec3 offset(std::sin(phase_) * bobAmount * move_, -std::fabs(std::cos(phase_)) * bobAmount * 0.8f * move_ + breathe,
                -recoilKick * recoil);
    offset += Vec3(0, -0.28f, 0) * swap_ + Vec3(0.02f, -0.07f, 0) * reload_ + Vec3(0.04f, 0.05f, -0.12f) * pull_;
    // Turning about the weapon's across axis: positive tips the muzzle down.
    const float pitch = -recoilLift * recoil + 0.5f * swap_ + 0.15f * reload_ - 0.4f * pull_;
    const Quat turn = glm::angleAxis(pitch, Vec3(1, 0, 0)) * glm::angleAxis(0.45f * reload_ - 1.1f * swing, Vec3(0, 0, 1)) *
                      glm::angleAxis(0.6f * swing, Vec3(0, 1, 0));
    // The offset is turned by the resting rotation, so its axes are the weapon's own and not the
    // parent's.
    unit->transform().SetLocalPosition(rest->pos + rest->rot * offset);
    unit->transform().SetLocalRotation(rest->rot * turn);
}

void RegisterHandsMotion(engine::Registry& r) {
    r.Add<HandsMotion>("HandsMotion")
        .Field("bobAmount", &HandsMotion::bobAmount, "how far the weapon in hand sways at walking speed, units")
        .Field("recoilKick", &HandsMotion::recoilKick, "how far the weapon jumps back on a shot, units")
        .Field("recoilLift", &HandsMotion::recoilLift, "how far the weapon tips up on a shot, radians");
}

}  // namespace kit
