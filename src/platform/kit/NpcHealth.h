#pragma once
// An NPC's health. Its damage step is virtual so the game can count kills there; the kit's default
// step below reacts, lowers the hit points, records the attack and runs the kit's death. The pieces
// are public for the game's step to call.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "platform/kit/Hit.h"

namespace engine {
class Rigidbody;
}

namespace kit {

class NpcController;

class NpcHealth : public engine::Component {
public:
    float hitPoints = 100;
    float initialHitPoints = 0;  // taken from hitPoints on awake when not set
    std::vector<engine::Ref<engine::Rigidbody>> bodies;  // the ragdoll's parts
    bool ragdollActive = false;
    float sloMoDeathChance = 0;
    float sloMoDeathTime = 0.9f;
    bool sloMoBackstab = false;
    float sloMoBackstabTime = 0.9f;
    std::string deadReplacement;  // prefab left in place of a plain death; "" removes the body
    float removeDelay = 0;        // seconds a plain death waits before the body goes
    float toppleSpeed = 3.0f;     // how hard a ragdoll death throws the body over (radians per second)

    // The last attack.
    engine::Vec3 attackerPos{0, 0, 0};
    engine::Vec3 attackDir{0, 0, 0};
    bool explosionDamage = false;
    bool deathDone = false;

    void Awake() override;

    // The damage step, the one a game class standing in for NpcHealth overrides.
    virtual void ApplyDamage(const Hit& hit);
    // The damage entry in its positional form, for callers that know no more than these: the hit is
    // no melee swing.
    void ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos,
                     engine::Transform* attacker, bool isPlayer, bool isExplosion, engine::Rigidbody* hitBody,
                     float bodyForce);

    // The brain turns on whoever hurt it (not for blasts, not once damaged or hunting).
    void ReactToHit(engine::Transform* attacker, bool isPlayer, bool isExplosion);
    // Lowers hitPoints; a backstab (a melee swing while the brain has the player behind it)
    // multiplies the damage.
    void TakeHitPoints(float damage, bool meleeSwing);
    void RecordAttack(const engine::Vec3& attackDir, const engine::Vec3& attackerPos, bool isExplosion);
    // The kit's death: a ragdoll when there are ragdoll parts, else the plain death.
    void KitDeath(engine::Rigidbody* hitBody, float bodyForce);
    void PlainDeath();
    void RagdollDeath(engine::Rigidbody* hitBody, float bodyForce);

    NpcController* brain() const { return brain_.get(); }

protected:
    engine::Ref<NpcController> brain_;
};

void RegisterNpcHealth(engine::Registry& r);

}  // namespace kit
