#pragma once
// A walking character's agent: given a destination it walks its object there in a straight line (no
// path finding, nothing blocks it) at `speed` units per second of game time, turning to face where it
// walks, and stops once it is within `stoppingDistance` of the destination (it never walks past
// that point). It freezes while the game is paused and stands still while disabled or stopped.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Registry;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float stoppingDistance = 0;
    bool isStopped = false;
    bool updateRotation = true;  // face the walking direction (yaw only)

    // False (with an error line) when the agent is disabled or its object inactive.
    bool SetDestination(const Vec3& destination);
    void ResetPath();
    const Vec3& destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    // Straight-line distance to the destination; 0 without a path.
    float remainingDistance() const;
    // World velocity of the last step (zero while standing).
    const Vec3& velocity() const { return velocity_; }
    // Whether the agent has a path and stands within stoppingDistance of its end.
    bool arrived() const;

    void Step(float dt);
    void Update() override;

private:
    Vec3 destination_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    bool hasPath_ = false;
};

void RegisterNavMeshAgent(Registry& r);

}  // namespace engine
