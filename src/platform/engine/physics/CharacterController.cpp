/*
 * Turns requested motion into a PhysicsWorld controller move and keeps the touch flags it returns,
 * which the next SimpleMove() call reads through isGrounded(). The registration function describes
 * the type and its fields to the registry.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

int CharacterController::Move(const Vec3& motion) {
    if (glm::length(motion) < minMoveDistance) return flags_ = kCollisionNone;
    flags_ = PhysicsWorld::Get().MoveController(*this, motion);
    return flags_;
}

bool CharacterController::SimpleMove(const Vec3& speed) {
    const float dt = Time::deltaTime();
    const float g = glm::length(PhysicsWorld::Get().gravity);
    // On the ground the fall speed restarts at one frame's worth instead of zero, so each call
    // still presses down and can find the floor again. With gravity 10 and dt 0.02 it is 0.2 while
    // grounded, then 0.4 and 0.6 in the air.
    fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
    Move(Vec3(speed.x, 0, speed.z) * dt + Vec3(0, -fallSpeed_ * dt, 0));
    return isGrounded();
}

// ---- registration -------------------------------------------------------------------------------

void RegisterCharacterControllerType(Registry& r) {
    r.Add<CharacterController, Collider>("CharacterController")
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance)
        .Field("detectCollisions", &CharacterController::detectCollisions);
}

}  // namespace engine
