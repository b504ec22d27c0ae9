/*
 * Turns pushes, spins and direct moves on a body into state kept in its fields, and enters the
 * body in the physics world while it is enabled. Lasting pushes gather in pendingForce_ and
 * pendingTorque_, while instant ones change velocity and angularVelocity at once. The relative,
 * off-centre and explosion variants all reduce to AddForce and AddTorque, which also wake the
 * body. Position and rotation live in the transform, not here.
 */
#include "platform/engine/Registry.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
    // Find can return null, so a body may outlive the world. A body disabled earlier is
    // unregistered a second time here.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->UnregisterBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().RegisterBody(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->UnregisterBody(*this);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // A zero or negative mass counts as 1, which keeps the divisions below finite.
    const float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        // Already divided by mass, so pendingForce_ holds accelerations: a force of 4 on mass 2
        // adds 2.
        case ForceMode::Force: pendingForce_ += force / m; break;
        case ForceMode::Acceleration: pendingForce_ += force; break;
        case ForceMode::Impulse: velocity += force / m; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
    // Any push, even a zero one, wakes the body and restarts its rest timer.
    sleeping_ = false;
    restTime_ = 0;
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    // Every body spins as a unit sphere of its mass; enough for tumbling debris.
    const float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque / m; break;
        case ForceMode::Acceleration: pendingTorque_ += torque; break;
        case ForceMode::Impulse: angularVelocity += torque / m; break;
        case ForceMode::VelocityChange: angularVelocity += torque; break;
    }
    sleeping_ = false;
    restTime_ = 0;
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm starts at the transform's position: a push of (0,0,1) applied one unit along
    // +x gives torque (0,-1,0).
    AddTorque(glm::cross(position - this->position(), force), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vec3 from = position;
    // Lowering the origin tilts the push upwards; the radius check below still uses the true
    // centre.
    from.y -= upwardsModifier;
    Vec3 d = this->position() - from;
    const float dist = glm::length(d);
    if (radius > 0 && glm::length(this->position() - position) > radius) return;
    // Linear fade: at distance 1 of radius 4, 0.75 of the force remains. The clamp matters because
    // the lowered origin can be farther than radius. Without a positive radius nothing fades.
    const float fade = radius > 0 ? 1.0f - std::min(dist / radius, 1.0f) : 1.0f;
    // A body right at the origin has no direction to normalise, so it goes straight up.
    d = dist > 1e-5f ? d / dist : Vec3(0, 1, 0);
    AddForce(d * (force * fade), mode);
}

void Rigidbody::MovePosition(const Vec3& p) {
    transform().SetPosition(p);
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->MarkDirty();
}

void Rigidbody::MoveRotation(const Quat& q) {
    transform().SetRotation(q);
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->MarkDirty();
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::Sleep() {
    sleeping_ = true;
    // Records where the body came to rest.
    sleepPosition_ = position();
    velocity = Vec3(0);
    angularVelocity = Vec3(0);
}

// ---- registration -------------------------------------------------------------------------------

void RegisterRigidbodyType(Registry& r) {
    r.Add<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass, "mass, in the units of push it takes; heavier bodies are pushed less")
        .Field("drag", &Rigidbody::drag, "share of the speed lost per second to the air")
        .Field("angularDrag", &Rigidbody::angularDrag, "share of the spin lost per second")
        .Field("useGravity", &Rigidbody::useGravity, "it falls")
        .Field("isKinematic", &Rigidbody::isKinematic, "moved only by its transform, never by forces or gravity")
        .Field("detectCollisions", &Rigidbody::detectCollisions, "false: it passes through everything")
        .Field("bounciness", &Rigidbody::bounciness, "0: contacts absorb the speed into them; 1: a full bounce")
        .Field("friction", &Rigidbody::friction, "share of the sliding speed lost per second of contact");
}

}  // namespace engine
