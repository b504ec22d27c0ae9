#pragma once
// A baked navigation mesh (Recast) with its path queries and its crowd (Detour): the walkable floor
// of one level, shrunk by the walkers' radius away from walls and cover, and the agents that walk on
// it, steering around each other. Everything here is plain floating point with no hidden state, so a
// run with the same inputs walks the same paths bit for bit.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// What the mesh is cut for: the walkers' size and step, and the grid the floor is sampled on.
struct NavBakeSettings {
    float cellSize = 0.25f;    // metres, on the floor
    float cellHeight = 0.1f;   // metres, up
    float agentRadius = 0.4f;  // the floor keeps this far from walls and cover
    float agentHeight = 1.8f;  // headroom a walker needs
    float agentClimb = 0.4f;   // the highest step a walker takes (cover is taller, so it blocks)
    float agentSlope = 45;     // degrees
};

// The solid geometry a mesh is baked from, in world space: boxes that stand square to the world
// (most floors, walls and crates), filled straight into the bake's grid, and the triangles of
// everything else.
struct NavGeometry {
    struct Block {
        Vec3 min, max;
    };
    std::vector<Block> blocks;
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices each
    void AddBox(const Vec3& center, const Vec3 axes[3], const Vec3& half);
    bool empty() const { return triangles.empty() && blocks.empty(); }
};

struct NavAgentParams {
    float radius = 0.4f;
    float height = 1.8f;
    float speed = 3.5f;
    float acceleration = 40;  // high: walkers start and stop within a frame or two
    // Watched up close (near the camera and in its view): steers round the others with the fine
    // sampling and shortcuts along its path. One far off or out of sight steers with the coarse
    // sampling and follows its path's corners, which nobody can tell apart.
    bool watched = true;
    // Steers round the others it meets. Without, it walks its path and is only pushed apart from
    // those it presses into: a short step aside costs the crowd next to nothing.
    bool avoidOthers = true;
};

class NavMesh {
public:
    // Null (with the reason in error) when nothing walkable came out or a build step failed.
    static std::unique_ptr<NavMesh> Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                                         std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int polygonCount() const;
    const Vec3& boundsMin() const { return min_; }
    const Vec3& boundsMax() const { return max_; }

    // The nearest point of the mesh within reach horizontally (and a walker's height vertically).
    bool SamplePosition(const Vec3& near, float reach, Vec3& onMesh) const;
    // The corners of the shortest walk from one point to another (start and end included); false
    // when either end is off the mesh. partial is set when the walk ends short of `to`.
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* partial = nullptr) const;

    // Length of the shortest walk (to the nearest reachable point when `to` cannot be reached, which
    // is then stored in end); -1 when either end is off the mesh.
    float PathLength(const Vec3& from, const Vec3& to, Vec3* end = nullptr) const;

    // The crowd. Indices are stable while an agent is on the crowd; -1 when it could not be placed.
    int AddAgent(const Vec3& position, const NavAgentParams& params);
    void RemoveAgent(int agent);
    void SetAgentParams(int agent, const NavAgentParams& params);
    bool SetAgentTarget(int agent, const Vec3& target);
    void StopAgent(int agent);
    Vec3 AgentPosition(int agent) const;
    Vec3 AgentVelocity(int agent) const;
    // Length of the agent's remaining walk to target along its path; -1 while its path is still
    // being found.
    float AgentRemainingDistance(int agent, const Vec3& target) const;
    // At rest: it stands, presses into no other, and the crowd passes it by until it is asked to walk
    // or a walker comes near. The crowd moves it no more until then.
    bool AgentResting(int agent) const;
    int agentCount() const;
    // Moves every agent of the crowd by dt seconds.
    void Step(float dt);

    static constexpr int kMaxAgents = 256;

private:
    NavMesh();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Vec3 min_{0};
    Vec3 max_{0};
};

}  // namespace engine
