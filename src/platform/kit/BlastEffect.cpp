/*
 * Asks the current impact effects for an explosion at this object's position on each enable, and
 * does nothing when there are none.
 */
#include "platform/kit/BlastEffect.h"

#include "platform/kit/ImpactEffects.h"

namespace kit {

void BlastEffect::OnEnable() {
    if (ImpactEffects* fx = ImpactEffects::Current()) fx->ExplosionAt(transform().position(), radius);
}

void RegisterBlastEffect(engine::Registry& r) {
    r.Add<BlastEffect>("BlastEffect").Field("radius", &BlastEffect::radius, "how far the flash and the fire reach");
}

}  // namespace kit
