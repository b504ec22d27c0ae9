/*
 * Carries a hit on an NPC from the damage to the death. In ApplyDamage the brain may turn on the
 * attacker, the hit points drop, the attack is recorded, and at zero the NPC dies as a ragdoll or
 * is plainly removed. The order matters: ReactToHit judges the health from before the hit, and
 * RagdollDeath reads the direction that RecordAttack stored. The link to the brain may be empty,
 * so the steps test it before use.
 */
#include "platform/kit/NpcHealth.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/scene/SceneLoader.h"

namespace kit {

using engine::Vec3;

namespace {

PlayerContract* PlayerOf(const NpcController* brain) {
    if (brain && brain->playerContract) return brain->playerContract.get();
    return FindPlayer();
}

float BodyHeight(const engine::GameObject& body) {
    if (auto* cc = body.GetComponent<engine::CharacterController>()) return cc->height * body.transform().lossyScale();
    return 2.0f;
}

}  // namespace

void NpcHealth::Awake() {
    if (initialHitPoints <= 0) initialHitPoints = hitPoints;
    brain_ = gameObject().GetComponent<NpcController>();
    if (brain_ && !brain_->npcHealth) brain_->npcHealth = this;
}

void NpcHealth::ReactToHit(engine::Transform* attacker, bool isPlayer, bool isExplosion) {
    NpcController* brain = brain_.get();
    if (!brain || brain->damaged || brain->huntPlayer || !attacker || isExplosion) return;
    // The hit points are still those from before this hit. Out of 100, a hit of 40 at full health
    // gives 1.0 and no reaction; the next one finds 60, a ratio of 0.6, and the brain may turn.
    // The first test keeps zero out of the divisor.
    if (initialHitPoints <= 0 || hitPoints / initialHitPoints >= 0.65f) return;
    if (isPlayer) {
        if (brain->ignoreFriendlyFire) return;
        if (PlayerContract* p = PlayerOf(brain)) {
            brain->TargetPlayer(0.25f * BodyHeight(p->gameObject()));
            brain->playerAttacked = true;
            brain->damaged = true;
        }
        return;
    }
    NpcController* other = attacker->gameObject().GetComponentInParent<NpcController>();
    // When the attacker is not hostile, damaged stays false, so a later hit is judged afresh.
    if (other && other != brain && brain->HostileTo(*other)) {
        brain->TargetCharacter(*other);
        brain->damaged = true;
    }
}

void NpcHealth::TakeHitPoints(float damage, bool meleeSwing) {
    const float remaining = hitPoints - damage;
    // A hit that kills by its plain damage ends here, without the multiplier, the slow motion or a
    // cry.
    if (remaining <= 0) {
        hitPoints = 0;
        return;
    }
    NpcController* brain = brain_.get();
    // From 100 hit points, a swing of 3 costs 96 and leaves 4, while a swing of 4 costs 128 and is
    // cut to 0 below; ApplyDamage then runs the death.
    if (brain && brain->playerIsBehind && meleeSwing) {
        // A blow from behind.
        hitPoints -= 32 * damage;
        if (sloMoBackstab)
            if (PlayerContract* player = PlayerOf(brain))
                player->StartRoutine(player->ActivateBulletTime(sloMoBackstabTime));
        if (hitPoints < 0) hitPoints = 0;
        CryOut();
        return;
    }
    hitPoints = remaining;
    CryOut();
}

void NpcHealth::CryOut() {
    if (hitPoints <= 0 || painSound.empty()) return;
    NpcController* brain = brain_.get();
    if (!brain || !brain->voiceSource) return;
    // One cry for a burst of hits, not one for every bullet.
    const double now = engine::Time::time();
    // A silent hit does not push the time on: after a cry at 10.0 s, a hit at 10.3 is silent and
    // one at 10.7 cries again.
    if (now < nextPainTime_) return;
    nextPainTime_ = now + 0.6;
    brain->voiceSource->PlayOneShot(painSound);
}

void NpcHealth::RecordAttack(const Vec3& dir, const Vec3& pos, bool isExplosion) {
    attackerPos = pos;
    attackDir = dir;
    explosionDamage = isExplosion;
    if (NpcController* brain = brain_.get()) brain->attackedTime = static_cast<float>(engine::Time::time());
}

void NpcHealth::ApplyDamage(float damage, const Vec3& dir, const Vec3& pos, engine::Transform* attacker,
                            bool isPlayer, bool isExplosion, engine::Rigidbody* hitBody, float bodyForce) {
    Hit hit{damage, dir, pos, attacker, isPlayer, isExplosion};
    hit.body = hitBody;
    hit.bodyForce = bodyForce;
    // This call is virtual, so a class that overrides the damage step gets these hits too.
    ApplyDamage(hit);
}

void NpcHealth::ApplyDamage(const Hit& hit) {
    if (hitPoints <= 0) return;
    ReactToHit(hit.attacker, hit.byPlayer, hit.explosion);
    TakeHitPoints(hit.damage, hit.meleeSwing);
    RecordAttack(hit.direction, hit.origin, hit.explosion);
    if (hitPoints > 0) return;
    if (NpcController* brain = brain_.get())
        if (brain->voiceSource) brain->voiceSource->Stop();
    // The routine is started on the player and not on this NPC, whose object the death below may
    // destroy at once.
    if (hit.byPlayer && sloMoDeathChance >= engine::Random::Value())
        if (PlayerContract* p = PlayerOf(brain_.get())) p->StartRoutine(p->ActivateBulletTime(sloMoDeathTime));
    KitDeath(hit.body, hit.bodyForce);
}

void NpcHealth::KitDeath(engine::Rigidbody* hitBody, float bodyForce) {
    // Both deaths set this flag before they tell the brain, so a call that comes back here from
    // Die does nothing.
    if (deathDone) return;
    // A ragdoll needs at least two entries in bodies; a single one still means the plain death.
    if (bodies.size() < 2)
        PlainDeath();
    else if (!ragdollActive)
        RagdollDeath(hitBody, bodyForce);
}

void NpcHealth::PlainDeath() {
    deathDone = true;
    if (NpcController* brain = brain_.get()) brain->Die();
    engine::GameObject& me = gameObject();
    if (!deadReplacement.empty()) {
        try {
            engine::GameObject* parent = me.parent();
            engine::GameObject& body = scene::Instantiate(deadReplacement, parent);
            body.transform().SetPosition(me.transform().position());
            body.transform().SetRotation(me.transform().rotation());
        } catch (const std::exception& e) {
            // A prefab that cannot be made costs only the replacement; the removal below still
            // runs.
            engine::Log::Error(std::string("NpcHealth: no dead body for ") + me.name() + ": " + e.what());
        }
    }
    if (removeDelay <= 0)
        engine::Destroy(&me);
    else
        StartRoutine([](NpcHealth* self, double delay) -> engine::Routine {
            // The lambda captures nothing: self and delay are parameters, which a coroutine copies
            // into its frame, while captures would be gone with the lambda before the wait ends.
            co_await engine::WaitSeconds{delay};
            engine::Destroy(&self->gameObject());
        }(this, removeDelay));
}

void NpcHealth::RagdollDeath(engine::Rigidbody* hitBody, float bodyForce) {
    deathDone = true;
    ragdollActive = true;
    if (NpcController* brain = brain_.get()) brain->Die();
    if (auto* agent = gameObject().GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    // The body topples away from the blow: every part falls free and turns about the axis across the
    // direction of the attack.
    Vec3 away = attackDir;
    away.y = 0;
    // A blow straight up or down, or one with no direction, has no length left once flattened, and
    // normalizing it would give NaN. The body then falls backwards.
    if (glm::length(away) < 1e-4f) away = -transform().forward();
    away = glm::normalize(away);
    // For away = (0, 0, 1) the axis is (1, 0, 0), and a turn about it carries the top of the body
    // along +z, away from the blow.
    const Vec3 axis = glm::cross(Vec3(0, 1, 0), away);
    for (auto& ref : bodies) {
        engine::Rigidbody* b = ref.get();
        if (!b) continue;
        b->isKinematic = false;
        b->useGravity = true;
        b->WakeUp();
        b->angularVelocity = axis * toppleSpeed;
        b->velocity = away * 0.5f;
    }
    // Comes after the loop so that the impulse adds to the velocity set there. It keeps the
    // vertical part of attackDir, which away has lost.
    if (hitBody) hitBody->AddForce(attackDir * bodyForce, engine::ForceMode::Impulse);
}

void RegisterNpcHealth(engine::Registry& r) {
    r.Add<NpcHealth>("NpcHealth")
        .Field("hitPoints", &NpcHealth::hitPoints, "health at start, hit points; 0 or less is death")
        .Field("painSound", &NpcHealth::painSound, "cry of a hit that does not kill, through the brain's voice")
        .Field("initialHitPoints", &NpcHealth::initialHitPoints,
               "health it comes back with; 0 takes hitPoints at awake")
        .Field("bodies", &NpcHealth::bodies, "the ragdoll's rigid bodies, loosened on a ragdoll death")
        .State("ragdollActive", &NpcHealth::ragdollActive, "the body has gone limp as a ragdoll")
        .Field("sloMoDeathChance", &NpcHealth::sloMoDeathChance, "chance 0..1 that a kill starts bullet time")
        .Field("sloMoDeathTime", &NpcHealth::sloMoDeathTime, "seconds of bullet time after a kill")
        .Field("sloMoBackstab", &NpcHealth::sloMoBackstab, "a backstab kill starts bullet time")
        .Field("sloMoBackstabTime", &NpcHealth::sloMoBackstabTime, "seconds of bullet time after a backstab kill")
        .Field("deadReplacement", &NpcHealth::deadReplacement,
               "prefab left in place of a plain death; \"\" removes the body")
        .Field("removeDelay", &NpcHealth::removeDelay, "seconds a plain death waits before the body goes")
        .Field("toppleSpeed", &NpcHealth::toppleSpeed,
               "how hard a ragdoll death throws the body over, radians per second")
        .State("attackerPos", &NpcHealth::attackerPos, "where the last attack came from, world position")
        .State("attackDir", &NpcHealth::attackDir, "direction of the last attack")
        .State("explosionDamage", &NpcHealth::explosionDamage, "the last damage came from a blast");
}

}  // namespace kit
