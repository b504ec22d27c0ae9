/*
 * Hands a hit on one body part to the health of the character that owns it. ApplyDamage packs its
 * arguments into a Hit for TakeHit, which finds the health through the brain in AIComponent,
 * completes a copy of the hit and passes it on.
 */
#include "platform/kit/NpcBodyZone.h"

#include "platform/engine/Log.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"

namespace kit {

void NpcBodyZone::OnEnable() { thisRigidBody = gameObject().GetComponent<engine::Rigidbody>(); }

void NpcBodyZone::TakeHit(const Hit& hit) {
    NpcController* brain = AIComponent.get();
    NpcHealth* health = brain ? brain->npcHealth.get() : nullptr;
    if (!health) {
        engine::Log::Error("NpcBodyZone: " + gameObject().Path() + " was hit but has no character to hurt");
        return;
    }
    // The caller's hit is const, so the zone's changes go into a copy. With a multiplier of 2, a
    // player's hit of 10 goes on as 20, while an NPC's hit stays 10.
    Hit passed = hit;
    if (hit.byPlayer) passed.damage = hit.damage * damageMultiplier;
    passed.body = thisRigidBody.get();
    passed.bodyForce = damageForce;
    health->ApplyDamage(passed);
}

void NpcBodyZone::ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos,
                              engine::Transform* attacker, bool isPlayer, bool isExplosion) {
    TakeHit(Hit{damage, attackDir, attackerPos, attacker, isPlayer, isExplosion});
}

void RegisterNpcBodyZone(engine::Registry& r) {
    r.Add<NpcBodyZone>("NpcBodyZone")
        .Field("AIComponent", &NpcBodyZone::AIComponent,
               "the brain of the character this zone belongs to; hits reach its health and its fight through it")
        .Field("damageMultiplier", &NpcBodyZone::damageMultiplier,
               "factor applied to the player's damage on this zone (a head takes more)")
        .Field("damageForce", &NpcBodyZone::damageForce, "push passed on to the ragdoll by a hit on this zone");
}

}  // namespace kit
