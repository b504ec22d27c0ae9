#pragma once
// Physics: colliders (box, sphere, capsule; trigger or solid), rigid bodies, the character controller,
// ray casts and overlap queries, the layer collision matrix and per-pair collision switch-off.
//
// Bodies. A collider belongs to a body when its object or an ancestor carries a Rigidbody or a
// CharacterController (the controller is itself a collider). Two overlapping colliders report trigger
// enter and exit when at least one is a trigger and at least one belongs to a body (so a zone on a
// moving body also meets static walls); colliders of one body, or of a body and the bodies below it
// (a ragdoll under its character's controller), never meet. Reports go to every component on both
// sides and also to the components of the object that holds the body's Rigidbody or controller when
// that is an ancestor. Enter/exit are found in fixed steps (frame step 3), in a repeatable order; a
// collider that is disabled or destroyed while inside a zone reports the exits at once, except when its
// whole scene is being unloaded. Dynamic rigid bodies report OnCollisionEnter on first contact with a
// solid collider, to both sides.
//
// Transforms. The world reads object placements at sync points: the start of every fixed step, before
// Update, after LateUpdate, whenever a collider is added, enabled or disabled, and on
// Physics::SyncTransforms(). A query made right after moving an object by hand, with no frame between,
// sees the new placement only after SyncTransforms() (or with SetAutoSyncTransforms(true), which syncs
// before every query at a cost). CharacterController::Move and rigid-body steps keep their own
// entries current.
//
// Scale is uniform (Transform::lossyScale); colliders follow object rotation.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {

class Registry;

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kAllLayers = -1;
// Every layer but "Ignore Raycast" (2).
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Rigidbody;
class CharacterController;
class PhysicsWorld;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(const Vec3& p) const;
    bool Intersects(const Bounds& o) const;
};

struct RaycastHit {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's body, if it has one
    Ref<GameObject> object;    // the rigid body's object where there is one, else the collider's
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;

    GameObject* gameObject() const { return object.get(); }
    Transform* transform() const { return object ? &object->transform() : nullptr; }
};

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // points toward the receiver of the callback
};

// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its rigid body, if any
    GameObject* gameObject = nullptr;  // the other body's object (rigid body's object, else collider's)
    Vec3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;
    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

enum class ShapeKind { Box, Sphere, Capsule };

// Base of every collider. center is in the object's local space.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{0, 0, 0};

    // Fixed by the collider's type; kept here because the physics world asks it of every collider
    // at every sync.
    ShapeKind shape() const { return kind_; }

    // The Rigidbody on this object or the nearest ancestor; null when there is none.
    Rigidbody* attachedRigidbody() const;
    // The controller on this object or the nearest ancestor; null when there is none.
    CharacterController* attachedController() const;
    // A collider whose object or an ancestor has a Rigidbody or a CharacterController.
    bool isBody() const { return attachedRigidbody() || attachedController(); }
    // The object that stands for the body: the rigid body's (or controller's) object, else this one.
    GameObject& bodyObject() const;

    // World-space bounding box, computed from the current placement.
    Bounds bounds() const;
    // The point of this collider nearest to p (p itself when inside).
    Vec3 ClosestPoint(const Vec3& p) const;
    // A ray against this collider alone (triggers too), ignoring layers.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    int slot_ = -1;              // index in the world's collider table while registered
    unsigned long long id_ = 0;  // the world's stable number for this collider (orders events)

protected:
    explicit Collider(ShapeKind kind) : kind_(kind) {}

private:
    ShapeKind kind_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ShapeKind::Box) {}
    Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ShapeKind::Sphere) {}
    float radius = 0.5f;
};

// A capsule: height is the full length including both caps; direction is the axis (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    CapsuleCollider() : Collider(ShapeKind::Capsule) {}
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A kinematic body is moved only by its transform; a dynamic one falls under gravity, is pushed out of
// solid colliders and stops or slides on them. Rotation is integrated from angularVelocity (no
// torque from contacts), enough for a toppling ragdoll part or a tumbling grenade.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool detectCollisions = true;
    float bounciness = 0.0f;  // 0: contacts absorb the normal speed; 1: full bounce
    float friction = 0.4f;    // share of the tangential speed lost per second of contact
    Vec3 velocity{0, 0, 0};
    Vec3 angularVelocity{0, 0, 0};  // radians per second, world axes

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    // A push away from position, fading linearly to nothing at radius (radius 0: no fade).
    void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    Vec3 position() const;
    Quat rotation() const;
    bool IsSleeping() const { return sleeping_; }
    void Sleep();
    void WakeUp() { sleeping_ = false; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Vec3 pendingForce_{0, 0, 0};   // accumulated until the next fixed step (as acceleration x mass)
    Vec3 pendingTorque_{0, 0, 0};
    bool sleeping_ = false;
    int stepIndex_ = -1;  // its place among the bodies moving in the current fixed step
    float restTime_ = 0;
    Vec3 sleepPosition_{0, 0, 0};  // where it fell asleep: moved by hand, it wakes
};

enum CollisionFlags : int {
    kCollisionNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

// A capsule along the object's up axis that moves only through Move: it slides along solid colliders,
// climbs ledges up to stepOffset, and reports what it touched. It is a collider (solid for other
// bodies and rays) and a body for trigger zones. center, radius and height are local (scaled).
class CharacterController : public Collider {
public:
    CharacterController() : Collider(ShapeKind::Capsule) {}
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;  // degrees; steeper ground acts as a wall
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.0f;
    bool detectCollisions = true;

    // Moves by motion (world units), sliding along what it hits. Returns CollisionFlags bits.
    int Move(const Vec3& motion);
    // Moves at speed (units per second, horizontal) times deltaTime, with gravity; true when grounded.
    bool SimpleMove(const Vec3& speed);

    bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
    int collisionFlags() const { return flags_; }
    Vec3 velocity() const { return velocity_; }  // of the last Move

private:
    friend class PhysicsWorld;
    int flags_ = kCollisionNone;
    Vec3 velocity_{0, 0, 0};
    float fallSpeed_ = 0;  // SimpleMove's own gravity
};

// Queries and settings of the running engine's physics world.
class Physics {
public:
    // Nearest non-trigger hit along the ray on the masked layers.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit) {
        return Raycast(origin, direction, kInfinity, hit);
    }
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    // The nearest non-trigger hit along the ray that is not part of `self` (the object or anything
    // under it): what a character standing inside its own colliders sees first. The same hit as the
    // first of RaycastAll that is not part of self, without gathering the others.
    static bool RaycastPast(const GameObject& self, const Vec3& origin, const Vec3& direction, float maxDistance,
                            RaycastHit& hit, int layerMask = kDefaultRaycastLayers);
    // The nearest non-trigger hit along the ray on a collider of no body (no rigid body or
    // controller on it or above it): the level's walls, floors and cover.
    static bool RaycastStatic(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                              int layerMask = kDefaultRaycastLayers);
    // Every non-trigger hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers);
    static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit,
                         int layerMask = kDefaultRaycastLayers);
    static bool Linecast(const Vec3& start, const Vec3& end, int layerMask = kDefaultRaycastLayers);
    // A sphere swept along the ray; the nearest non-trigger hit (box corners are treated a little
    // generously, as rounded boxes).
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);

    // Colliders touching the sphere (triggers too unless includeTriggers is false).
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                                bool includeTriggers = true);
    static std::vector<Collider*> OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius,
                                                 int layerMask = kAllLayers, bool includeTriggers = true);
    // True when a solid (non-trigger) collider on the masked layers touches the shape.
    static bool CheckSphere(const Vec3& center, float radius, int layerMask = kDefaultRaycastLayers);
    static bool CheckCapsule(const Vec3& point0, const Vec3& point1, float radius,
                             int layerMask = kDefaultRaycastLayers);

    // The layer collision matrix. A pair switched off neither collides nor reports triggers; ray casts
    // and overlaps go by their layer mask only.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Switches collision (and triggers) off or on between two colliders.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);

    // Reads every collider's placement again (see the header comment).
    static void SyncTransforms();
    static void SetAutoSyncTransforms(bool on);
    static bool autoSyncTransforms();
};

// Registration of the physics types (Collider first: the others build on it).
void RegisterColliderTypes(Registry& r);
void RegisterRigidbodyType(Registry& r);
void RegisterCharacterControllerType(Registry& r);

}  // namespace engine
