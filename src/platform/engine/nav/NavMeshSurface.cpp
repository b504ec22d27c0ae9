#include "platform/engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool BakesInto(const Collider& c) { return c.enabled() && !c.isTrigger && !c.isBody(); }
}  // namespace

uint64_t NavMeshSurface::GeometryFingerprint(const GameObject& root) {
    // Asked every few frames for the level in play. The physics world already lists the still
    // colliders (a level's walls, floors and cover, on no body: not its soldiers' hit zones), so the
    // look goes over those rather than over every object of the level; the list keeps its room.
    thread_local std::vector<Collider*> colliders;
    colliders.clear();
    PhysicsWorld::Get().StillColliders(colliders);
    // Each collider's own hash, summed: the world's list changes order as colliders come and go.
    uint64_t sum = 0;
    for (Collider* c : colliders) {
        if (!c->enabled() || c->isTrigger) continue;  // on no body already, by the world's list
        bool under = false;
        for (const GameObject* g = &c->gameObject(); g && !under; g = g->parent()) under = g == &root;
        if (!under) continue;
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](float f) {
            // Centimetres: a prop that settles by a hair does not count as moved.
            const auto v = static_cast<int64_t>(std::lround(f * 100.0f));
            for (int i = 0; i < 8; ++i) h = (h ^ ((static_cast<uint64_t>(v) >> (8 * i)) & 0xff)) * 1099511628211ull;
        };
        const Bounds b = c->bounds();
        mix(b.center.x), mix(b.center.y), mix(b.center.z), mix(b.extents.x), mix(b.extents.y), mix(b.extents.z);
        sum += h;
    }
    return sum;
}

bool NavMeshSurface::RebakeIfMoved() {
    if (!baked_ || GeometryFingerprint(gameObject()) == bakedFingerprint_) return false;
    Bake();
    return true;
}

NavGeometry NavMeshSurface::CollectGeometry(const GameObject& root) {
    NavGeometry geo;
    std::vector<Collider*> colliders;
    root.GetComponentsInChildren<Collider>(colliders, false);
    for (Collider* c : colliders) {
        if (!BakesInto(*c)) continue;
        const phys::WorldShape s = PhysicsWorld::ShapeOf(*c);
        if (s.isBox()) {
            geo.AddBox(s.center, s.axis, s.half);
        } else {
            // Round shapes stand in the mesh as their bounding boxes: a walker keeps clear of the box.
            static const Vec3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            geo.AddBox(s.aabb.center, kAxes, s.aabb.extents);
        }
    }
    return geo;
}

bool NavMeshSurface::Bake() {
    baked_ = true;
    ++bakeCount_;
    NavBakeSettings settings;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.agentClimb = agentClimb;
    settings.agentSlope = agentSlope;
    settings.cellSize = cellSize;
    settings.cellHeight = cellHeight;
    std::string error;
    bakedFingerprint_ = GeometryFingerprint(gameObject());
    mesh_ = NavMesh::Bake(CollectGeometry(gameObject()), settings, error);
    if (Navigation* n = Navigation::Find()) n->LayoutChanged();
    if (!mesh_) Log::Error("Navigation mesh of " + gameObject().Path() + " not baked: " + error);
    return mesh_ != nullptr;
}

// Children become active after their parent's OnEnable, so the bake waits for Start.
void NavMeshSurface::OnEnable() { Navigation::Get().Add(*this); }

void NavMeshSurface::OnDisable() {
    if (Navigation* n = Navigation::Find()) n->Remove(*this);
}

void NavMeshSurface::OnDestroy() {
    if (Navigation* n = Navigation::Find()) n->Remove(*this);
}

Navigation* Navigation::Find() {
    return Engine::HasCurrent() ? Engine::Current().GetSubsystem<Navigation>() : nullptr;
}

Navigation& Navigation::Get() {
    if (Navigation* n = Find()) return *n;
    auto nav = std::make_unique<Navigation>();
    Navigation* raw = nav.get();
    Engine::Current().AddSubsystem(std::move(nav));
    return *raw;
}

void Navigation::LayoutChanged() {
    // Numbered across every engine of the process, so no two layouts ever share a number.
    static std::atomic<std::uint64_t> next{0};
    layoutVersion_ = ++next;
}

void Navigation::Add(NavMeshSurface& surface) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &surface) == surfaces_.end()) surfaces_.push_back(&surface);
    LayoutChanged();
}

void Navigation::Remove(NavMeshSurface& surface) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), &surface), surfaces_.end());
    LayoutChanged();
}

NavMeshSurface* Navigation::SurfaceAt(const Vec3& point, float reach, Vec3* onMesh) const {
    NavMeshSurface* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (NavMeshSurface* s : surfaces_) {
        s->EnsureBaked();
        const NavMesh* mesh = s->mesh();
        if (!mesh) continue;
        Vec3 p;
        if (!mesh->SamplePosition(point, reach, p)) continue;
        const float d = glm::length(p - point);
        if (d < bestDist) {
            best = s;
            bestDist = d;
            if (onMesh) *onMesh = p;
        }
    }
    return best;
}

void Navigation::BeforeUpdate() {
    const TimeState& t = Engine::Current().time();
    if (t.frameCount % kGeometryCheckFrames == 0)
        for (NavMeshSurface* s : surfaces_) s->RebakeIfMoved();
    const float dt = t.deltaTime;
    for (NavMeshSurface* s : surfaces_)
        if (NavMesh* m = s->mesh()) m->Step(dt);
}

void Navigation::OnComponentDestroyed(Component& c) {
    if (auto* s = dynamic_cast<NavMeshSurface*>(&c)) Remove(*s);
}

void RegisterNavMeshSurface(Registry& r) {
    r.Add<NavMeshSurface>("NavMeshSurface")
        .Field("agentRadius", &NavMeshSurface::agentRadius, "how far the walkable area keeps off walls, units")
        .Field("agentHeight", &NavMeshSurface::agentHeight, "height of the walkers the surface is built for, units")
        .Field("agentClimb", &NavMeshSurface::agentClimb, "highest step the walkers climb, units")
        .Field("agentSlope", &NavMeshSurface::agentSlope, "steepest ground that counts as walkable, degrees")
        .Field("cellSize", &NavMeshSurface::cellSize,
               "horizontal resolution of the built surface, units; smaller is finer and slower to build")
        .Field("cellHeight", &NavMeshSurface::cellHeight, "vertical resolution of the built surface, units");
}

}  // namespace engine
