/*
 * Forwards damage from a struck zone to the health behind its brain, adding the zone's own
 * rigidbody and damageForce to the call. The rigidbody is looked up in OnEnable, so it is ready
 * before hits arrive on an enabled zone.
 */
#include "platform/kit/NpcBodyZone.h"

#include "platform/engine/Log.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"

namespace kit {

void NpcBodyZone::OnEnable() { thisRigidBody = gameObject().GetComponent<engine::Rigidbody>(); }

void NpcBodyZone::ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos,
                              engine::Transform* attacker, bool isPlayer, bool isExplosion) {
    NpcController* brain = AIComponent.get();
    NpcHealth* health = brain ? brain->npcHealth.get() : nullptr;
    // A zone without a brain, or a brain without health, logs the hit and absorbs it.
    if (!health) {
        engine::Log::Error("NpcBodyZone: " + gameObject().Path() + " was hit but has no character to hurt");
        return;
    }
    // At a multiplier of 0.5 the player's 10 counts as 5; other attackers skip the scaling.
    const float amount = isPlayer ? damage * damageMultiplier : damage;
    health->ApplyDamage(amount, attackDir, attackerPos, attacker, isPlayer, isExplosion, thisRigidBody.get(),
                        damageForce);
}

void RegisterNpcBodyZone(engine::Registry& r) {
    r.Add<NpcBodyZone>("NpcBodyZone")
        .Field("AIComponent", &NpcBodyZone::AIComponent)
        .Field("damageMultiplier", &NpcBodyZone::damageMultiplier)
        .Field("damageForce", &NpcBodyZone::damageForce);
}

}  // namespace kit
