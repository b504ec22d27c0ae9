/*
 * Passes a hit on one body part to its character's health, reached through AIComponent and that
 * brain's npcHealth. OnEnable caches the part's rigidbody, which goes along with the hit and
 * damageForce.
 */
#include "platform/kit/NpcBodyPart.h"

#include "platform/engine/Log.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"

namespace kit {

void NpcBodyPart::OnEnable() { thisRigidBody = gameObject().GetComponent<engine::Rigidbody>(); }

void NpcBodyPart::ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos,
                              engine::Transform* attacker, bool isPlayer, bool isExplosion) {
    NpcController* brain = AIComponent.get();
    NpcHealth* health = brain ? brain->npcHealth.get() : nullptr;
    // Either link may be empty; the hit is then logged and dropped.
    if (!health) {
        engine::Log::Error("NpcBodyPart: " + gameObject().Path() + " was hit but has no character to hurt");
        return;
    }
    // With a multiplier of 2, 10 damage from the player becomes 20, while 10 from an NPC stays 10.
    const float amount = isPlayer ? damage * damageMultiplier : damage;
    health->ApplyDamage(amount, attackDir, attackerPos, attacker, isPlayer, isExplosion, thisRigidBody.get(),
                        damageForce);
}

void RegisterNpcBodyPart(engine::Registry& r) {
    r.Add<NpcBodyPart>("NpcBodyPart")
        .Field("AIComponent", &NpcBodyPart::AIComponent)
        .Field("damageMultiplier", &NpcBodyPart::damageMultiplier)
        .Field("damageForce", &NpcBodyPart::damageForce);
}

}  // namespace kit
