/*
 * Ties colliders to the physics world: they register when enabled, unregister when disabled and
 * are forgotten when destroyed. Shape questions such as bounds, closest point and a ray against
 * this one collider are answered from the shape the world derives for it, while the owning body is
 * looked up through the parents. The box tests at the top need no world at all.
 */
#include "platform/engine/Registry.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Shapes.h"

namespace engine {

// Faces count as inside: with extents 1, a point exactly 1 from the center on an axis is
// contained.
bool Bounds::Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Two boxes overlap when, on every axis, their centers are no further apart than the sum of their
// extents. Touching counts: extents 1 and 2 with centers 3 apart give 3 <= 3.
bool Bounds::Intersects(const Bounds& o) const {
    const Vec3 d = glm::abs(o.center - center);
    const Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Collider::~Collider() {
    // Find may return null, so a collider can be destroyed when there is no world to tell.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Forget(*this);
}

void Collider::OnEnable() { PhysicsWorld::Get().Register(*this); }

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

CharacterController* Collider::attachedController() const {
    return gameObject().GetComponentInParent<CharacterController>();
}

// A rigidbody takes precedence over a character controller; a collider with neither stands for
// itself.
GameObject& Collider::bodyObject() const {
    if (Rigidbody* rb = attachedRigidbody()) return rb->gameObject();
    if (CharacterController* cc = attachedController()) return cc->gameObject();
    return gameObject();
}

Bounds Collider::bounds() const { return PhysicsWorld::ShapeOf(*this).aabb; }

Vec3 Collider::ClosestPoint(const Vec3& p) const { return phys::ClosestPoint(PhysicsWorld::ShapeOf(*this), p); }

bool Collider::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) const {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails too, along with a near-zero direction and a
    // negative distance. On any false return hit is left untouched.
    if (!(len > 1e-9f) || !(maxDistance >= 0)) return false;
    // Unit length makes t a distance in world units: a direction of (0, 0, 2) and a hit 4 units
    // away give t = 4, not 2.
    const Vec3 dir = direction / len;
    float t;
    Vec3 n;
    if (!phys::RayShape(PhysicsWorld::ShapeOf(*this), origin, dir, maxDistance, t, n)) return false;
    Rigidbody* rb = attachedRigidbody();
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = rb;
    // Only a rigidbody redirects the hit to its object; unlike bodyObject, a character controller
    // isn't considered here.
    hit.object = rb ? &rb->gameObject() : &gameObject();
    hit.point = origin + dir * t;
    hit.normal = n;
    hit.distance = t;
    return true;
}

// ---- registration -------------------------------------------------------------------------------

void RegisterColliderTypes(Registry& r) {
    r.Add<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger,
               "a trigger zone: reports bodies entering and leaving, blocks nothing, rays pass through")
        .Field("center", &Collider::center, "offset of the shape from its object's position, local units");
    // The shape types name Collider as their base and add just their own dimensions; isTrigger and
    // center are listed once, above.
    r.Add<BoxCollider, Collider>("BoxCollider")
        .Field("size", &BoxCollider::size, "edge lengths of the box in local units, around Collider.center");
    r.Add<SphereCollider, Collider>("SphereCollider")
        .Field("radius", &SphereCollider::radius, "radius of the sphere, units");
    r.Add<CapsuleCollider, Collider>("CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius, "radius of the capsule, units")
        .Field("height", &CapsuleCollider::height,
               "length of the capsule from end to end, units (at least twice the radius)")
        .Field("direction", &CapsuleCollider::direction, "axis the capsule stands along: 0 x, 1 y, 2 z");
}

}  // namespace engine
