#include "platform/engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/physics/Physics.h"

namespace engine {

namespace {
// How far from the mesh an agent may stand and still join it, in metres.
constexpr float kJoinReach = 2.0f;
// A chased destination moves every frame; the path is asked for again once it has moved this far.
constexpr float kReplanDistance = 0.25f;
// A walk measured to decide whether to walk at all is measured again once either end has moved this
// far: a walker jostled in a crowd does not ask for a new path every frame.
constexpr float kRemeasureDistance = 0.1f;
// Farther than this from where the agent last put it, its object was moved by hand.
constexpr float kMovedByHand = 1e-3f;
// Above a step and below a walker's head: what a straight walk may not pass through.
constexpr float kKneeHeight = 0.5f;
}  // namespace

bool NavMeshAgent::isOnNavMesh() const {
    const NavMeshSurface* s = surface_.get();
    return crowdIndex_ >= 0 && s && s->mesh() && s->bakeCount() == bake_;
}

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
    if (isOnNavMesh() && steering_) surface_->mesh()->StopAgent(crowdIndex_);
    steering_ = false;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0;
    if (!isOnNavMesh()) return glm::distance(transform().position(), destination_);
    const NavMesh& mesh = *surface_->mesh();
    if (steering_)
        if (const float left = mesh.AgentRemainingDistance(crowdIndex_, goalOnMesh_); left >= 0) return left;
    const float left = mesh.PathLength(transform().position() - Vec3(0, heightOffset_, 0), destination_);
    return left >= 0 ? left : glm::distance(transform().position(), destination_);
}

bool NavMeshAgent::arrived() const { return hasPath_ && remainingDistance() <= stoppingDistance + 1e-4f; }

bool NavMeshAgent::Join() {
    Navigation* nav = Navigation::Find();
    if (!nav) return false;
    const Vec3 here = transform().position();
    // Standing where no mesh reached it last time, with the same meshes about, it is off them still.
    if (offMesh_ && here == offMeshAt_ && nav->layoutVersion() == offMeshLayout_) return false;
    Vec3 onMesh;
    NavMeshSurface* s = nav->SurfaceAt(here, kJoinReach, &onMesh);
    offMesh_ = s == nullptr;
    if (!s) {
        offMeshAt_ = here;
        offMeshLayout_ = nav->layoutVersion();
        return false;
    }
    const NavAgentParams p{radius, height, speed, acceleration, Watched(), avoidOthers};
    const int index = s->mesh()->AddAgent(onMesh, p);
    if (index < 0) return false;
    surface_ = s;
    given_ = p;
    crowdIndex_ = index;
    bake_ = s->bakeCount();
    heightOffset_ = here.y - onMesh.y;
    placed_ = here;
    steering_ = false;
    measured_ = false;
    nearGoal_ = false;
    return true;
}

bool NavMeshAgent::Watched() const {
    const Camera* cam = Camera::main();
    if (!cam) return true;
    const Vec3 to = transform().position() - cam->viewPosition();
    const float dist = glm::length(to);
    if (dist > kWatchedRange) return false;
    return dist < kBesideCamera || glm::dot(to / dist, cam->viewForward()) > kInViewCos;
}

void NavMeshAgent::Leave() {
    if (crowdIndex_ >= 0)
        if (isOnNavMesh()) surface_->mesh()->RemoveAgent(crowdIndex_);
    crowdIndex_ = -1;
    surface_ = nullptr;
    steering_ = false;
}

void NavMeshAgent::OnDisable() {
    Leave();
    velocity_ = Vec3(0);
}

void NavMeshAgent::OnDestroy() { Leave(); }

void NavMeshAgent::StepStraight(float dt) {
    velocity_ = Vec3(0);
    if (!hasPath_ || isStopped || dt <= 0 || speed <= 0) return;
    const Vec3 here = transform().position();
    // Walled in on its line and neither it nor its goal moved since: it waits where it stands.
    if (walled_ && here == walledAt_ && glm::length(destination_ - walledGoal_) <= kReplanDistance) return;
    walled_ = false;
    const Vec3 toGo = destination_ - here;
    const float dist = glm::length(toGo);
    if (dist <= stoppingDistance) return;
    const Vec3 dir = toGo / dist;
    // Never walk past the stopping point: the last step lands on it.
    float step = std::min(speed * dt, dist - std::max(0.0f, stoppingDistance));
    // Nor through the level: a wall, cover or a floor across the line (at the knees or the head)
    // stops it its radius short of it.
    const Vec3 up = transform().up();
    for (const float at : {kKneeHeight, std::max(kKneeHeight, height - kKneeHeight)}) {
        RaycastHit hit;
        if (Physics::RaycastStatic(here + up * at, dir, step + radius, hit))
            step = std::min(step, std::max(0.0f, hit.distance - radius));
    }
    if (step <= kMovedByHand) {
        walled_ = true;
        walledAt_ = here;
        walledGoal_ = destination_;
        if (!walledLogged_) {
            walledLogged_ = true;
            Log::Warning(gameObject().Path() + " stands on no navigation mesh and a wall bars its straight way: it waits");
        }
        return;
    }
    transform().SetPosition(here + dir * step);
    velocity_ = dir * (step / dt);
    if (updateRotation) {
        const Vec3 flat(dir.x, 0, dir.z);
        if (glm::length(flat) > 1e-6f) transform().SetRotation(LookRotation(flat));
    }
}

void NavMeshAgent::Step(float dt) {
    // The mesh the agent walked on was switched off, destroyed or baked anew: look for another.
    if (crowdIndex_ >= 0 && !(isOnNavMesh() && surface_->isActiveAndEnabled())) Leave();
    if (crowdIndex_ >= 0 && glm::length(transform().position() - placed_) > kMovedByHand) Leave();
    if (crowdIndex_ < 0 && !Join()) {
        StepStraight(dt);
        return;
    }
    NavMesh& mesh = *surface_->mesh();
    const bool wantsToWalk = hasPath_ && !isStopped && speed > 0;
    // At rest on the crowd, where it put its object and with its size and pace as they were, and
    // asked for no walk (or for the same goal it found within its stopping distance from here last
    // time): the crowd left it where it stands and it has nothing new to tell the crowd. (Whether
    // the player watches it only counts once it walks.)
    if (!steering_ && mesh.AgentResting(crowdIndex_) && transform().position() == placed_ &&
        given_.radius == radius && given_.height == height && given_.speed == speed &&
        given_.acceleration == acceleration &&
        (!wantsToWalk || (nearGoal_ && destination_ == nearDestination_ && stoppingDistance == nearWithin_))) {
        velocity_ = Vec3(0);
        return;
    }
    nearGoal_ = false;
    given_ = {radius, height, speed, acceleration, Watched(), avoidOthers};
    mesh.SetAgentParams(crowdIndex_, given_);

    // The crowd moved the agent before Update; bring the object along.
    Vec3 p = mesh.AgentPosition(crowdIndex_);
    p.y += heightOffset_;
    transform().SetPosition(p);
    placed_ = transform().position();
    velocity_ = dt > 0 ? mesh.AgentVelocity(crowdIndex_) : Vec3(0);
    if (updateRotation) {
        const Vec3 flat(velocity_.x, 0, velocity_.z);
        if (glm::length(flat) > 0.05f) transform().SetRotation(LookRotation(glm::normalize(flat)));
    }

    // What the crowd walks toward in the next frame. A goal within the stopping distance (along the
    // walk, not through a wall) is not walked to; an unreachable one is walked to as near as the mesh
    // allows.
    if (wantsToWalk && (!steering_ || glm::length(destination_ - requested_) > kReplanDistance)) {
        requested_ = destination_;
        // One that waits within its stopping distance asks again every frame in case its goal
        // walked off; while neither end moved more than a step, the walk it measured last stands.
        const Vec3 from = p - Vec3(0, heightOffset_, 0);
        if (!measured_ || glm::length(from - measuredFrom_) > kRemeasureDistance ||
            glm::length(destination_ - measuredTo_) > kRemeasureDistance) {
            measuredLength_ = mesh.PathLength(from, destination_, &measuredGoal_);
            measuredFrom_ = from;
            measuredTo_ = destination_;
            measured_ = true;
        }
        const float left = measuredLength_;
        if (left >= 0) goalOnMesh_ = measuredGoal_;
        if (left > stoppingDistance) {
            steering_ = mesh.SetAgentTarget(crowdIndex_, goalOnMesh_);
        } else {
            if (steering_) mesh.StopAgent(crowdIndex_);
            steering_ = false;
            nearGoal_ = true;
            nearDestination_ = destination_;
            nearWithin_ = stoppingDistance;
        }
    }
    if (steering_) {
        const float left = mesh.AgentRemainingDistance(crowdIndex_, goalOnMesh_);
        if (!wantsToWalk || (left >= 0 && left <= stoppingDistance)) {
            mesh.StopAgent(crowdIndex_);
            steering_ = false;
        }
    }
}

void NavMeshAgent::Update() { Step(Engine::Current().time().deltaTime); }

void RegisterNavMeshAgent(Registry& r) {
    r.Add<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed, "walking speed, units per second")
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance, "it stops this close to its destination, units")
        .State("isStopped", &NavMeshAgent::isStopped, "the agent stands still while set, keeping its destination")
        .Field("updateRotation", &NavMeshAgent::updateRotation, "turn to face the walking direction (yaw only)")
        .Field("radius", &NavMeshAgent::radius, "how far other agents keep off, units")
        .Field("height", &NavMeshAgent::height, "the agent's height for the walkable surface, units")
        .Field("acceleration", &NavMeshAgent::acceleration, "how fast it gets up to speed, units per second squared");
}

}  // namespace engine
