#include "platform/kit/ImpactEffects.h"

#include <algorithm>

#include "platform/engine/media/ParticleSystem.h"

namespace kit {

void ImpactEffects::ImpactAt(const engine::Vec3& point, const engine::Vec3& normal, engine::GameObject*) {
    ++impactCount_;
    lastPoint_ = point;
    marks_.push_back(point);
    while (!marks_.empty() && static_cast<int>(marks_.size()) > std::max(0, maxMarks)) marks_.pop_front();
    if (engine::ParticleSystem* ps = impactParticles.get()) {
        ps->transform().SetPosition(point + normal * 0.02f);
        ps->Emit(particlesPerImpact);
    }
}

void RegisterImpactEffects(engine::Registry& r) {
    r.Add<ImpactEffects>("ImpactEffects")
        .Field("impactParticles", &ImpactEffects::impactParticles)
        .Field("particlesPerImpact", &ImpactEffects::particlesPerImpact)
        .Field("maxMarks", &ImpactEffects::maxMarks);
}

}  // namespace kit
