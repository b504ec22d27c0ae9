#pragma once
// The hands and the weapon in them, moving as the player does: they bob with each step (more at a
// run), breathe a little when still, kick back with each shot, dip and roll while reloading, sink out
// of view and come back up as weapons are swapped, draw back as a grenade's pin is pulled and swing
// through a knife's blow. It poses the weapon in hand (the weapon unit's own node, below the
// inventory this component sits on), so its models follow; each unit's resting place is the one it
// had when first raised. Game time only: the same on every run, frozen while paused.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace kit {

class WeaponInventory;
class WeaponUnit;

class HandsMotion : public engine::Component {
public:
    float bobAmount = 0.012f;   // units of sway at walking speed
    float recoilKick = 0.045f;  // units the weapon jumps back on a shot
    float recoilLift = 0.07f;   // radians it tips up

    void Start() override;
    void LateUpdate() override;

    // How far each motion is along right now (0..1), for tests.
    float swapLowered() const { return swap_; }
    float reloadDipped() const { return reload_; }
    float bobPhase() const { return phase_; }

private:
    struct Rest {
        engine::Ref<engine::GameObject> node;
        engine::Vec3 pos{0, 0, 0};
        engine::Quat rot{1, 0, 0, 0};
    };
    Rest* RestOf(WeaponUnit& unit);

    engine::Ref<WeaponInventory> inventory_;
    std::vector<Rest> rests_;
    engine::Vec3 lastPos_{0, 0, 0};
    float phase_ = 0;
    float move_ = 0;  // eased walking amount
    float swap_ = 0, reload_ = 0, pull_ = 0;
    engine::Ref<engine::GameObject> posed_;  // the node posed last frame, put back when it changes
};

void RegisterHandsMotion(engine::Registry& r);

}  // namespace kit
