#pragma once
// The kit's hit zone: a body part that passes hits to its character's health, scaling the player's
// hits by its multiplier.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "platform/kit/HitZone.h"

namespace engine {
class Rigidbody;
}

namespace kit {

class NpcBodyZone : public engine::Component, public HitZone {
public:
    engine::Ref<NpcController> AIComponent;
    float damageMultiplier = 1.0f;
    float damageForce = 2.75f;

    void OnEnable() override;
    // The player's hits are scaled by damageMultiplier; the zone's body and force go with the hit.
    // A game zone changes what a hit does here, where the whole hit (the melee swing too) arrives.
    void TakeHit(const Hit& hit) override;
    // The positional entry hands its hit to TakeHit (no melee swing); final, so that no zone's
    // version is passed over by the kit's weapons, which call TakeHit.
    void ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos,
                     engine::Transform* attacker, bool isPlayer, bool isExplosion) final;
    NpcController* ZoneBrain() const override { return AIComponent.get(); }

protected:
    engine::Ref<engine::Rigidbody> thisRigidBody;
};

void RegisterNpcBodyZone(engine::Registry& r);

}  // namespace kit
