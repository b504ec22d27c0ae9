/*
 * Walks an object straight to a stored destination, one step per Update. SetDestination raises
 * hasPath_, Step moves the transform and recomputes velocity_, and the distance is measured from
 * the live position. Arriving doesn't drop the path: until ResetPath, an agent pushed away walks
 * back.
 */
#include "platform/engine/media/NavMeshAgent.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace engine {

bool NavMeshAgent::SetDestination(const Vec3& destination) {
    if (!isActiveAndEnabled()) {
        Log::Error("SetDestination can only be called on an active agent: " + gameObject().Path());
        return false;
    }
    destination_ = destination;
    hasPath_ = true;
    return true;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    velocity_ = Vec3(0);
}

float NavMeshAgent::remainingDistance() const {
    return hasPath_ ? glm::distance(transform().position(), destination_) : 0.0f;
}

// The allowance absorbs float rounding in the last step, which can end a hair outside
// stoppingDistance.
bool NavMeshAgent::arrived() const { return hasPath_ && remainingDistance() <= stoppingDistance + 1e-4f; }

void NavMeshAgent::Step(float dt) {
    // Zeroed first, so each early return below reports a standing agent.
    velocity_ = Vec3(0);
    if (!hasPath_ || isStopped || dt <= 0 || speed <= 0) return;
    const Vec3 here = transform().position();
    const Vec3 toGo = destination_ - here;
    const float dist = glm::length(toGo);
    if (dist <= stoppingDistance) return;
    const Vec3 dir = toGo / dist;
    // Never walk past the stopping point: the last step lands on it.
    const float step = std::min(speed * dt, dist - std::max(0.0f, stoppingDistance));
    transform().SetPosition(here + dir * step);
    // The last step may be shortened: 0.03 units in 0.02 s reads as 1.5, even at speed 2.
    velocity_ = dir * (step / dt);
    if (updateRotation) {
        // A purely vertical move has no heading, so it keeps the old rotation.
        const Vec3 flat(dir.x, 0, dir.z);
        if (glm::length(flat) > 1e-6f) transform().SetRotation(LookRotation(flat));
    }
}

void NavMeshAgent::Update() { Step(Engine::Current().time().deltaTime); }

void RegisterNavMeshAgent(Registry& r) {
    r.Add<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
}

}  // namespace engine
