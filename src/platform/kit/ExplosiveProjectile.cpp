/*
 * Flies a thrown object under gravity until it strikes something in its ground mask, then leaves
 * it there until the fuse ends. Start sets the fuse, Update moves the object and checks the time,
 * and Explode does the rest in one pass. Explode first collects the characters, players and bodies
 * in reach without repeats, then applies damage, then pushes, and finally destroys the object. It
 * can also be called directly, before the fuse is up.
 */
#include "platform/kit/ExplosiveProjectile.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/ClipPlayer.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/PlayerContract.h"

namespace kit {

using engine::Vec3;

// The fuse is fixed here, so changing fuseTime after Start has no effect.
void ExplosiveProjectile::Start() { fuseEnd_ = engine::Time::time() + fuseTime; }

void ExplosiveProjectile::Update() {
    if (exploded_) return;
    const float dt = engine::Time::deltaTime();
    // A zero-length frame moves nothing, but the fuse check below still runs, in the air as well
    // as on the ground.
    if (!landed_ && dt > 0) {
        velocity.y -= gravity * dt;
        const Vec3 step = velocity * dt;
        const float len = glm::length(step);
        engine::RaycastHit hit;
        // The ray covers the whole step of this frame, so a fast throw can't skip through a thin
        // wall: at 20 units per second a 0.02 s frame moves 0.4 units. The length check also
        // guards the division.
        if (len > 0 && engine::Physics::Raycast(transform().position(), step / len, len, hit, groundMask)) {
            // Resting slightly off the surface keeps the centre of the later blast out of the wall
            // or floor.
            transform().SetPosition(hit.point + hit.normal * 0.05f);
            velocity = Vec3(0, 0, 0);
            landed_ = true;
            if (!landingSound.empty()) ClipPlayer::PlayClipAt(landingSound, transform().position(), 0.8f, 1, 1, 1, 60);
        } else {
            transform().Translate(step);
        }
    }
    if (engine::Time::time() >= fuseEnd_) Explode();
}

void ExplosiveProjectile::Explode() {
    if (exploded_) return;
    // Set before any damage is dealt, so a call that comes back here while the blast is being
    // handled does nothing.
    exploded_ = true;
    const Vec3 centre = transform().position();
    if (ImpactEffects* fx = ImpactEffects::Current()) fx->ExplosionAt(centre, radius);
    // Objects may have moved since physics last saw them; the overlap below has to find them where
    // they are now.
    engine::Physics::SyncTransforms();
    // In the order the overlap reports them, each once, so a replay hurts them in the same order.
    std::vector<NpcHealth*> hurt;
    std::vector<PlayerContract*> players;
    std::vector<engine::Rigidbody*> pushed;
    auto once = [](auto& list, auto* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    };
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, radius, engine::kAllLayers, false)) {
        engine::GameObject& g = c->gameObject();
        NpcHealth* health = nullptr;
        // A hit zone names its character through its brain, which works even when the health isn't
        // on a parent of the part. Colliders without a zone, or whose zone leads to no health,
        // fall back to the search up the parents.
        if (HitZone* zone = g.GetComponent<HitZone>()) {
            if (NpcController* brain = zone->ZoneBrain()) health = brain->npcHealth.get();
        }
        if (!health) health = g.GetComponentInParent<NpcHealth>();
        if (health) once(hurt, health);
        if (PlayerContract* p = g.GetComponentInParent<PlayerContract>()) once(players, p);
        if (engine::Rigidbody* body = c->attachedRigidbody()) once(pushed, body);
    }
    // Each character takes the blast once, however many of its parts the blast touches.
    for (NpcHealth* h : hurt) {
        // Checked at the moment of the blow, so a character already dead, or killed earlier in
        // this loop, is passed over.
        if (h->hitPoints <= 0) continue;
        const Vec3 to = h->transform().position() - centre;
        // A character standing exactly at the centre has no direction away from it, and
        // normalizing a zero vector would give NaN, so the blast pushes it straight up.
        const Vec3 dir = glm::length(to) > 1e-5f ? glm::normalize(to) : Vec3(0, 1, 0);
        Hit blast{damage, dir, centre, &transform(), fromPlayer, true};
        blast.bodyForce = explosionForce;
        h->ApplyDamage(blast);
    }
    for (PlayerContract* p : players) p->ApplyDamage(damage, nullptr, false);
    // Bodies come after the damage, so isKinematic is read as the damage calls have left it.
    for (engine::Rigidbody* body : pushed)
        if (!body->isKinematic) body->AddExplosionForce(explosionForce, centre, radius, 1.0f, engine::ForceMode::Impulse);
    // The sound gets a source of its own because this object is destroyed on the next line.
    if (!explosionSound.empty()) ClipPlayer::PlayClipAt(explosionSound, centre, 1, 1, 1, 1, 500);
    engine::Destroy(&gameObject());
}

void RegisterExplosiveProjectile(engine::Registry& r) {
    r.Add<ExplosiveProjectile>("ExplosiveProjectile")
        .State("velocity", &ExplosiveProjectile::velocity,
               "speed and direction in flight, units per second; the throw sets it")
        .Field("gravity", &ExplosiveProjectile::gravity, "downward acceleration in flight, units per second squared")
        .Field("fuseTime", &ExplosiveProjectile::fuseTime, "seconds from the throw to the blast")
        .Field("radius", &ExplosiveProjectile::radius, "reach of the blast, units")
        .Field("damage", &ExplosiveProjectile::damage,
               "hit points taken at the centre of the blast, falling off to 0 at the radius")
        .Field("explosionForce", &ExplosiveProjectile::explosionForce,
               "push given to bodies in the blast, units per second at the centre")
        .Field("fromPlayer", &ExplosiveProjectile::fromPlayer, "thrown by the player: its kills count as the player's")
        .Field("explosionSound", &ExplosiveProjectile::explosionSound, "clip played at the blast")
        .Field("landingSound", &ExplosiveProjectile::landingSound, "clip played where it strikes the ground")
        .Field("groundMask", &ExplosiveProjectile::groundMask,
               "layers it lands on (a bit per layer); bodies are left out so it does not stop on them");
}

}  // namespace kit
