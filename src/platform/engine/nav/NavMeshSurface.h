#pragma once
// A walkable area baked into a navigation mesh. The surface sits on the root of a level (or any
// group) and bakes the solid, static colliders below it, floors, walls and cover, at its start (the
// first frame it is active), or earlier when an agent asks for it: a level that is never played costs
// nothing. Triggers and the colliders of moving
// bodies (characters, pickups, grenades) are not part of the mesh. Agents standing on the mesh walk
// on it; the engine steps their crowd once a frame, before Update.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/nav/NavMesh.h"

namespace engine {

class Registry;

class NavMeshSurface : public Component {
public:
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentClimb = 0.4f;
    float agentSlope = 45;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;

    // Bakes the mesh anew from the geometry as it stands now. False (with an error line naming the
    // surface) when nothing walkable came out; agents then walk in straight lines.
    bool Bake();
    // Bakes once, the first time it is asked.
    void EnsureBaked() {
        if (!baked_) Bake();
    }
    NavMesh* mesh() const { return mesh_.get(); }
    // Counts the bakes: an agent of an earlier mesh must join the new one.
    int bakeCount() const { return bakeCount_; }

    void OnEnable() override;
    void Start() override { EnsureBaked(); }
    void OnDisable() override;
    void OnDestroy() override;

    // The solid static geometry below an object, as the baker sees it.
    static NavGeometry CollectGeometry(const GameObject& root);
    // A fingerprint of where that geometry stands: a door that opens, a wall switched on or a crate
    // pushed aside changes it, and the surface bakes anew.
    static uint64_t GeometryFingerprint(const GameObject& root);
    // Bakes again when the geometry moved since the last bake; true when it did.
    bool RebakeIfMoved();

private:
    std::unique_ptr<NavMesh> mesh_;
    bool baked_ = false;
    int bakeCount_ = 0;
    uint64_t bakedFingerprint_ = 0;
};

// The running engine's active surfaces and their crowds.
class Navigation : public Subsystem {
public:
    static Navigation& Get();
    static Navigation* Find();

    void Add(NavMeshSurface& surface);
    void Remove(NavMeshSurface& surface);
    // The active surface whose mesh passes nearest to a point, within reach; null when none does.
    NavMeshSurface* SurfaceAt(const Vec3& point, float reach, Vec3* onMesh = nullptr) const;
    // Changes whenever a surface comes, goes or bakes anew: until it does, SurfaceAt gives the same
    // answer for the same point.
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    void LayoutChanged();

    void BeforeUpdate() override;
    // Every this many frames each surface checks whether its geometry moved.
    static constexpr long long kGeometryCheckFrames = 30;
    void OnComponentDestroyed(Component& c) override;

private:
    std::vector<NavMeshSurface*> surfaces_;
    std::uint64_t layoutVersion_ = 0;
};

void RegisterNavMeshSurface(Registry& r);

}  // namespace engine
