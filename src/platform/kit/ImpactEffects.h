#pragma once
// The impact effects of shots: particles at each impact and the bullet marks the drawer shows.
#include <deque>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class ParticleSystem;
}

namespace kit {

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

void RegisterImpactEffects(engine::Registry& r);

}  // namespace kit
