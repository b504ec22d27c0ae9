/*
 * A static front to the physics world: each call fetches the world and forwards to it, holding no
 * state here. Rays, lines and swept spheres mostly share one Cast, told apart by a radius and an
 * optional hit, and the overlap and check queries share one Overlap over a capsule. The rest reads
 * or sets collision filters, gravity and transform syncing on that same world.
 */
#include "platform/engine/physics/Physics.h"

#include "platform/engine/Log.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Shapes.h"

namespace engine {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, int layerMask) {
    // The 0 is the sweep radius, which makes this a plain ray; SphereCast passes a real one.
    return PhysicsWorld::Get().Cast(origin, direction, maxDistance, layerMask, 0, &hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
    // A null hit asks only whether something was struck.
    return PhysicsWorld::Get().Cast(origin, direction, maxDistance, layerMask, 0, nullptr);
}

bool Physics::RaycastPast(const GameObject& self, const Vec3& origin, const Vec3& direction, float maxDistance,
                          RaycastHit& hit, int layerMask) {
    return PhysicsWorld::Get().CastPast(self, origin, direction, maxDistance, layerMask, hit);
}

bool Physics::RaycastStatic(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                            int layerMask) {
    return PhysicsWorld::Get().CastStatic(origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> out;
    PhysicsWorld::Get().CastAll(origin, direction, maxDistance, layerMask, out);
    return out;
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask) {
    // The direction goes in unnormalized and the segment's length serves as the reach: from the
    // origin to (3, 0, 4) the direction is (3, 0, 4) and the distance 5. Equal ends give a zero
    // direction and a zero distance.
    return PhysicsWorld::Get().Cast(start, end - start, glm::length(end - start), layerMask, 0, &hit);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, int layerMask) {
    return PhysicsWorld::Get().Cast(start, end - start, glm::length(end - start), layerMask, 0, nullptr);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask) {
    // A zero, negative or NaN radius falls back to a plain ray instead of failing, whereas the
    // overlap queries below reject negative and NaN radii.
    if (!(radius > 0)) return Raycast(origin, direction, maxDistance, hit, layerMask);
    return PhysicsWorld::Get().Cast(origin, direction, maxDistance, layerMask, radius, &hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask, bool includeTriggers) {
    std::vector<Collider*> out;
    // Zero is allowed and tests a single point; a negative or NaN radius gives an empty list.
    if (!(radius >= 0)) return out;
    // A sphere is passed as a capsule whose two ends coincide, so one overlap routine serves both
    // shapes.
    PhysicsWorld::Get().Overlap(phys::MakeCapsule(center, center, radius), layerMask, includeTriggers, false, &out);
    return out;
}

std::vector<Collider*> Physics::OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius, int layerMask,
                                               bool includeTriggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    PhysicsWorld::Get().Overlap(phys::MakeCapsule(point0, point1, radius), layerMask, includeTriggers, false, &out);
    return out;
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask) {
    if (!(radius >= 0)) return false;
    // Unlike OverlapSphere this takes no trigger option: triggers are always left out, and with no
    // list to fill only the yes or no comes back.
    return PhysicsWorld::Get().Overlap(phys::MakeCapsule(center, center, radius), layerMask, false, true, nullptr);
}

bool Physics::CheckCapsule(const Vec3& point0, const Vec3& point1, float radius, int layerMask) {
    if (!(radius >= 0)) return false;
    return PhysicsWorld::Get().Overlap(phys::MakeCapsule(point0, point1, radius), layerMask, false, true, nullptr);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The world keeps the opposite sense, whether layers collide, so the flag is inverted here and
    // again in GetIgnoreLayerCollision. The per-pair calls below pass it unchanged.
    PhysicsWorld::Get().SetLayerCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return !PhysicsWorld::Get().LayersCollide(layer1, layer2);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::Get().SetPairIgnored(a, b, ignore); }

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    return PhysicsWorld::Get().PairIgnored(a, b);
}

Vec3 Physics::gravity() { return PhysicsWorld::Get().gravity; }
// CharacterController::SimpleMove takes only the length of this vector and falls along -y, so
// tilting gravity doesn't change the direction of its fall.
void Physics::SetGravity(const Vec3& g) { PhysicsWorld::Get().gravity = g; }

void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }
void Physics::SetAutoSyncTransforms(bool on) { PhysicsWorld::Get().autoSync = on; }
bool Physics::autoSyncTransforms() { return PhysicsWorld::Get().autoSync; }

}  // namespace engine
