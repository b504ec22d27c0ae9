#pragma once
// A soldier's body in motion, posed from what its brain and legs do: the legs stride and the arms
// swing as it walks or runs, the arms come up to aim while it fights, kick with each shot, the body
// flinches when hit, and once it dies the ragdoll's parts fall on their own (a soldier without a
// ragdoll topples over). Each part (Head, Chest, Belly, ArmL, ArmR, LegL, LegR: the hit-zone children
// of the soldier) turns about its joint, the top of its collider, so the models drawn at the parts
// and the hit zones move together.
//
// Posing is skipped for soldiers nobody sees: farther than poseRange from the main camera, or behind
// it. It uses game time only, so it is the same on every run, and allocates nothing once started.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class NavMeshAgent;
}

namespace kit {

class NpcController;
class NpcHealth;

class SoldierPose : public engine::Component {
public:
    float poseRange = 45;     // farther from the camera than this a soldier holds its pose
    float strideLength = 1.4f;  // units walked per full cycle of both legs
    float legSwing = 0.55f;   // radians at a run
    float armSwing = 0.35f;
    float aimRaise = 1.4f;    // radians the arms come up from hanging to aiming
    float stepRange = 20;     // its footsteps are heard this close to the camera (the player's step sounds)

    void Start() override;
    void LateUpdate() override;

    // The walk cycle's phase (radians) and whether this frame posed the body, for tests.
    float phase() const { return phase_; }
    bool posedLastFrame() const { return posed_; }

private:
    enum Part { kHead, kChest, kBelly, kArmL, kArmR, kLegL, kLegR, kParts };
    struct Bone {
        engine::Transform* node = nullptr;
        engine::Vec3 restPos{0, 0, 0};
        engine::Quat restRot{1, 0, 0, 0};
        engine::Vec3 joint{0, 0, 0};  // the point it turns about, in the soldier's space
    };
    void Pose(Part part, const engine::Quat& turn);
    // Every how many frames to pose: 0 not at all (out of sight).
    int PoseInterval() const;
    void Footstep();

    std::array<Bone, kParts> bones_{};
    engine::Ref<NpcController> brain_;
    engine::Ref<NpcHealth> health_;
    engine::Ref<engine::NavMeshAgent> legs_;
    engine::Vec3 lastPos_{0, 0, 0};
    engine::Quat restRoot_{1, 0, 0, 0};
    float phase_ = 0;
    float aim_ = 0;      // 0 arms down .. 1 aiming, eased
    float fallen_ = 0;   // a soldier without a ragdoll: 0 standing .. 1 on the ground
    bool posed_ = false;
    bool started_ = false;
    int slot_ = 0;
    std::array<float, 4> shown_{};  // the pose last set: stride, arm swing, arm raise, lean
    float pending_ = 0;  // game time since the last pose
};

void RegisterSoldierPose(engine::Registry& r);

}  // namespace kit
