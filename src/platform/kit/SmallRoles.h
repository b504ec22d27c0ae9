#pragma once
// The kit's small roles around the player: the weapon pivot (dead-zone aiming), the impact effects of
// shots, the origin shifter that keeps far-travelled coordinates small, and the in-game menu.
#include <deque>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class ParticleSystem;
}

namespace kit {

class PlayerContract;

class WeaponPivotRig : public engine::Component {
public:
    engine::Ref<engine::GameObject> childTransform;  // the weapon's pivot node
    bool deadzoneZooming = false;
    bool deadzoneLooking = false;
    bool swayLeadingMode = false;

    // The dead-zone aiming input switches looking with a dead zone on and off, and tells the player
    // and the look controller.
    void Start() override;
    void Update() override;

private:
    engine::Ref<PlayerContract> player_;
};

class ImpactEffects : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> impactParticles;  // moved to each impact and emitted there
    int particlesPerImpact = 6;
    int maxMarks = 32;  // bullet marks kept for the drawer, oldest dropped first

    void ImpactAt(const engine::Vec3& point, const engine::Vec3& normal, engine::GameObject* surface);
    int impactCount() const { return impactCount_; }
    const engine::Vec3& lastImpactPoint() const { return lastPoint_; }
    const std::deque<engine::Vec3>& marks() const { return marks_; }

private:
    int impactCount_ = 0;
    engine::Vec3 lastPoint_{0, 0, 0};
    std::deque<engine::Vec3> marks_;
};

class OriginShifter : public engine::Component {
public:
    float threshold = 2000.0f;  // how far the player may walk from the origin before the world moves

    // Once the player is further than threshold from the origin, every root object of its scene moves
    // back by the player's position, so the player stands at the origin again.
    void LateUpdate() override;
    int shiftCount() const { return shiftCount_; }

private:
    int shiftCount_ = 0;
};

class KitMenu : public engine::Component {
public:
    bool useMainMenu = true;
    engine::Ref<engine::GameObject> menuObj;  // the menu's panel, shown while the component is enabled

    void OnEnable() override;
    void OnDisable() override;
};

void RegisterSmallRoles(engine::Registry& r);

}  // namespace kit
