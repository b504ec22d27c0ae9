#include "platform/kit/SoldierPose.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/MeshRenderer.h"

namespace kit {

using engine::Quat;
using engine::Time;
using engine::Vec3;

namespace {
constexpr const char* kPartNames[] = {"Head", "Chest", "Belly", "ArmL", "ArmR", "LegL", "LegR"};
const Vec3 kAcross(1, 0, 0);  // the soldier's own left-right axis: limbs swing about it

Quat Pitch(float radians) { return glm::angleAxis(radians, kAcross); }
}  // namespace

void SoldierPose::Start() {
    engine::GameObject& me = gameObject();
    brain_ = me.GetComponent<NpcController>();
    health_ = me.GetComponent<NpcHealth>();
    legs_ = me.GetComponent<engine::NavMeshAgent>();
    for (int i = 0; i < kParts; ++i) {
        Bone& b = bones_[static_cast<size_t>(i)];
        for (size_t c = 0; c < me.childCount(); ++c)
            if (engine::GameObject* child = me.child(c); child->name() == kPartNames[i]) {
                b.node = &child->transform();
                break;
            }
        if (!b.node) continue;
        b.restPos = b.node->localPosition();
        b.restRot = b.node->localRotation();
        // A limb hangs from the top of its collider (hip, shoulder); the body bends at its bottom
        // (the waist) and the head at the neck.
        float half = 0;
        if (auto* box = b.node->gameObject().GetComponent<engine::BoxCollider>()) half = box->size.y * 0.5f;
        const bool bends = i == kChest || i == kBelly;
        b.joint = b.restPos + Vec3(0, i == kHead ? -0.12f : bends ? -half : half, 0);
    }
    lastPos_ = transform().position();
    restRoot_ = transform().localRotation();
    // Spreads the far soldiers' poses over the frames, by where each one starts (the same every run).
    slot_ = static_cast<int>(std::fabs(std::floor(lastPos_.x * 0.7f) + std::floor(lastPos_.z * 0.7f))) % 4;
    started_ = true;
}

int SoldierPose::PoseInterval() const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return 0;
    const Vec3& eye = cam->viewPosition();
    const Vec3 to = transform().position() - eye;
    const float dist = glm::length(to);
    if (dist > poseRange) return 0;
    // Outside the view and not right beside the camera: out of sight.
    if (dist > 4.0f && glm::dot(to / dist, cam->viewForward()) < 0.3f) return 0;
    // Far soldiers are small on the screen: a pose every few frames is as good as every frame.
    return dist < 12.0f ? 1 : dist < 25.0f ? 2 : 4;
}

void SoldierPose::Pose(Part part, const Quat& turn) {
    Bone& b = bones_[static_cast<size_t>(part)];
    if (!b.node) return;
    b.node->SetLocalPosition(b.joint + turn * (b.restPos - b.joint));
    b.node->SetLocalRotation(turn * b.restRot);
}

void SoldierPose::LateUpdate() {
    posed_ = false;
    const float frameDt = Time::deltaTime();
    if (!started_ || frameDt <= 0) return;
    pending_ += frameDt;
    NpcHealth* health = health_.get();
    const bool dead = health && (health->hitPoints <= 0 || health->deathDone);
    if (dead) {
        // The ragdoll's parts fall by themselves; a body without one topples forward.
        if (health->ragdollActive || fallen_ >= 1) return;
        fallen_ = std::min(1.0f, fallen_ + frameDt * 2.2f);
        const float eased = fallen_ * fallen_;
        transform().SetLocalRotation(restRoot_ * glm::angleAxis(1.45f * eased, kAcross));
        posed_ = true;
        return;
    }
    const int interval = PoseInterval();
    if (interval == 0) {
        // Unseen: the stride starts afresh from here when it comes into view.
        lastPos_ = transform().position();
        pending_ = 0;
        return;
    }
    if ((Time::frameCount() + slot_) % interval != 0) return;
    posed_ = true;
    const float dt = pending_;
    pending_ = 0;
    const Vec3 here = transform().position();
    Vec3 moved = here - lastPos_;
    lastPos_ = here;
    moved.y = 0;

    const double now = Time::time();
    const NpcController* brain = brain_.get();
    const float speed = glm::length(moved) / dt;
    const float runSpeed = legs_ ? std::max(0.5f, legs_->speed) : 3.5f;
    const float stride = std::clamp(speed / runSpeed, 0.0f, 1.2f);
    const float before = phase_;
    phase_ = std::fmod(phase_ + glm::length(moved) / std::max(0.1f, strideLength) * 6.2831853f, 6.2831853f);
    // A foot comes down twice a cycle: where the phase passes 0 and half way round.
    const bool footDown = glm::length(moved) > 0 && (phase_ < before || (before < 3.1415927f && phase_ >= 3.1415927f));
    if (footDown && stride > 0.2f) Footstep();
    const bool fighting = brain && (brain->target || brain->huntPlayer);
    aim_ = std::clamp(aim_ + (fighting ? dt : -dt) * 4.0f, 0.0f, 1.0f);

    // Stride: legs opposite each other, arms opposite their legs, fading as the arms come up.
    const float swing = std::sin(phase_) * stride;
    float kick = 0, flinch = 0;
    if (brain) {
        const float sinceShot = static_cast<float>(now - brain->lastAttackTime);
        if (sinceShot >= 0 && sinceShot < 0.25f) kick = std::exp(-sinceShot / 0.06f);
        const float sinceHit = static_cast<float>(now - brain->attackedTime);
        if (sinceHit >= 0 && sinceHit < 0.35f) flinch = 1.0f - sinceHit / 0.35f;
    }
    const float hang = swing * armSwing * (1.0f - aim_);
    const float raise = -aimRaise * aim_ + 0.25f * kick * aim_;
    // Running leans the body into the stride; a hit throws it back for a moment.
    const float lean = 0.12f * std::min(stride, 1.0f) - 0.35f * flinch - 0.05f * kick;
    const std::array<float, 4> pose{swing, hang, raise, lean - 0.2f * flinch};
    // A soldier holding still (standing guard, aiming steadily) keeps the pose it has: nothing to set.
    bool same = true;
    for (size_t i = 0; i < pose.size(); ++i) same = same && std::fabs(pose[i] - shown_[i]) < 0.004f;
    if (same) return;
    shown_ = pose;
    Pose(kLegL, Pitch(swing * legSwing));
    Pose(kLegR, Pitch(-swing * legSwing));
    Pose(kArmL, Pitch(raise * 0.92f - hang) * glm::angleAxis(0.35f * aim_, Vec3(0, 0, 1)));
    Pose(kArmR, Pitch(raise + hang));
    Pose(kChest, Pitch(lean));
    Pose(kBelly, Pitch(lean * 0.5f));
    Pose(kHead, Pitch(lean * 0.6f - 0.2f * flinch));
}

void SoldierPose::Footstep() {
    const engine::Camera* cam = engine::Camera::main();
    NpcController* brain = brain_.get();
    if (!cam || !brain || !brain->voiceSource) return;
    if (glm::length(cam->transform().position() - transform().position()) > stepRange) return;
    // The player's own step sounds, picked by the ground under this soldier.
    const PlayerContract* player = brain->playerContract.get();
    const PlayerMotor* motor = player ? player->MotorComponent.get() : nullptr;
    if (!motor) return;
    std::string material;
    engine::RaycastHit hit;
    const int notCharacters = ~((1 << 2) | (1 << 8) | (1 << 13));
    if (engine::Physics::Raycast(transform().position() + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), 2.0f, hit, notCharacters) &&
        hit.collider)
        if (auto* mr = hit.collider->gameObject().GetComponent<engine::MeshRenderer>()) material = mr->material.name;
    const engine::Asset& clip = motor->StepSoundFor(material);
    if (!clip.empty()) brain->voiceSource->PlayOneShot(clip, 0.5f);
}

void RegisterSoldierPose(engine::Registry& r) {
    r.Add<SoldierPose>("SoldierPose")
        .Field("poseRange", &SoldierPose::poseRange,
               "farther from the camera than this a soldier holds its pose, units")
        .Field("stepRange", &SoldierPose::stepRange, "its footsteps are heard this close to the camera, units")
        .Field("strideLength", &SoldierPose::strideLength, "units walked per full cycle of both legs")
        .Field("legSwing", &SoldierPose::legSwing, "how far the legs swing at a run, radians")
        .Field("armSwing", &SoldierPose::armSwing, "how far the arms swing at a run, radians")
        .Field("aimRaise", &SoldierPose::aimRaise, "how far the arms come up from hanging to aiming, radians");
}

}  // namespace kit
