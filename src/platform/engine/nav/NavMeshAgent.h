#pragma once
// A walking character's agent. Given a destination it walks its object there at `speed` units per
// second of game time, turning to face where it walks, and stops once it is within
// `stoppingDistance` of the destination. Standing on a baked navigation mesh (NavMeshSurface) it
// follows the shortest walk around walls and cover and steers clear of the other agents on that
// mesh; where no mesh is under it, it walks in a straight line, but never through the level: a wall,
// cover or floor across that line stops it short, and it waits there (with a warning, once) until
// it or its destination moves. Other characters do not stop a straight walk. It freezes
// while the game is paused and stands still while disabled or stopped.
//
// On a mesh the crowd moves every agent once a frame before Update; the agent's own Update hands
// the crowd its destination and copies the crowd's position to its object (keeping the object's
// height above the floor). An object moved by hand between frames is put back on the mesh where it
// now stands.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/nav/NavMesh.h"

namespace engine {

class NavMeshSurface;
class Registry;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float stoppingDistance = 0;
    bool isStopped = false;
    bool updateRotation = true;  // face the walking direction (yaw only)
    float radius = 0.4f;         // how far other agents keep off
    float height = 1.8f;
    float acceleration = 40;
    // Steers round the other agents it meets on a mesh. Off, it walks its path and is only pushed
    // apart from those it presses into (a step aside in a packed rank, cheap for the crowd).
    bool avoidOthers = true;

    // False (with an error line) when the agent is disabled or its object inactive.
    bool SetDestination(const Vec3& destination);
    void ResetPath();
    const Vec3& destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    // Distance left to walk: along the path on a mesh, in a straight line without one; 0 without a
    // destination.
    float remainingDistance() const;
    // World velocity of the last step (zero while standing).
    const Vec3& velocity() const { return velocity_; }
    // Whether the agent has a path and stands within stoppingDistance of its end.
    bool arrived() const;
    // Walking on a baked mesh (rather than in a straight line).
    bool isOnNavMesh() const;

    void Step(float dt);
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StepStraight(float dt);
    bool Join();
    // Near the main camera and in its view (or right beside it); true without a camera.
    bool Watched() const;
    static constexpr float kWatchedRange = 20;
    static constexpr float kBesideCamera = 4;
    static constexpr float kInViewCos = 0.3f;
    void Leave();

    Vec3 destination_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    bool hasPath_ = false;

    // On a mesh.
    Ref<NavMeshSurface> surface_;
    int crowdIndex_ = -1;
    int bake_ = 0;             // the surface's bake the agent joined
    Vec3 placed_{0, 0, 0};     // where the agent last put its object
    NavAgentParams given_;     // the settings last handed to the crowd
    float heightOffset_ = 0;   // the object's height above the mesh
    bool steering_ = false;    // the crowd walks toward requested_
    Vec3 requested_{0, 0, 0};  // the destination last handed to the crowd
    Vec3 goalOnMesh_{0, 0, 0};
    // Where it last found no mesh to join, and the surfaces' layout then.
    bool offMesh_ = false;
    Vec3 offMeshAt_{0, 0, 0};
    std::uint64_t offMeshLayout_ = 0;
    // Off the meshes, where the level barred its straight way, and toward which destination.
    bool walled_ = false;
    bool walledLogged_ = false;
    Vec3 walledAt_{0, 0, 0};
    Vec3 walledGoal_{0, 0, 0};
    // Its last look at its goal found it within the stopping distance: which goal, and how near.
    bool nearGoal_ = false;
    Vec3 nearDestination_{0, 0, 0};
    float nearWithin_ = 0;
    // The last walk measured toward the destination, from where and to where.
    bool measured_ = false;
    Vec3 measuredFrom_{0, 0, 0};
    Vec3 measuredTo_{0, 0, 0};
    Vec3 measuredGoal_{0, 0, 0};
    float measuredLength_ = -1;
};

void RegisterNavMeshAgent(Registry& r);

}  // namespace engine
