/*
 * Moves a character by handing each displacement to the physics world and keeping the collision
 * flags that come back. SimpleMove builds on Move: it adds a fall of its own to a horizontal
 * speed, carrying the fall speed from one call to the next.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

int CharacterController::Move(const Vec3& motion) {
    // A skipped move still clears flags_, so contacts from an earlier move don't linger. With
    // minMoveDistance at 0 even a zero motion reaches the world.
    if (glm::length(motion) < minMoveDistance) return flags_ = kCollisionNone;
    flags_ = PhysicsWorld::Get().MoveController(*this, motion);
    return flags_;
}

bool CharacterController::SimpleMove(const Vec3& speed) {
    const float dt = Time::deltaTime();
    const float g = glm::length(PhysicsWorld::Get().gravity);
    // On the ground the fall speed restarts at one step's worth instead of zero, so the move still
    // presses down. With g 10 and dt 0.02 it is 0.2, a drop of 0.004; in the air it grows by 0.2 a
    // call.
    fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
    Move(Vec3(speed.x, 0, speed.z) * dt + Vec3(0, -fallSpeed_ * dt, 0));
    return isGrounded();
}

// ---- registration -------------------------------------------------------------------------------

void RegisterCharacterControllerType(Registry& r) {
    r.Add<CharacterController, Collider>("CharacterController")
        .Field("radius", &CharacterController::radius, "radius of the body's capsule, units")
        .Field("height", &CharacterController::height, "height of the body's capsule, units")
        .Field("slopeLimit", &CharacterController::slopeLimit,
               "steepest ground it walks up, degrees; steeper ground acts as a wall")
        .Field("stepOffset", &CharacterController::stepOffset, "tallest ledge it steps up onto without jumping, units")
        .Field("skinWidth", &CharacterController::skinWidth,
               "gap it keeps from what it touches, units; avoids sticking in walls")
        .Field("minMoveDistance", &CharacterController::minMoveDistance, "moves shorter than this are skipped, units")
        .Field("detectCollisions", &CharacterController::detectCollisions,
               "false: other bodies pass through it, though it still slides along the world");
}

}  // namespace engine
