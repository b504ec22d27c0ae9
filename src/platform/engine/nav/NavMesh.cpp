#include "platform/engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxNodes = 4096;
constexpr int kVertsPerPoly = 6;
// The crowd's two ways of steering round others, and how many neighbours make a walker hemmed in.
constexpr unsigned char kFineSteering = 0;
constexpr unsigned char kCoarseSteering = 1;
constexpr int kCrowdedNeighbours = 3;
// A walker watches for others this many of its radii around it.
constexpr float kLookAheadRadii = 12;
// Beyond touching, how far a standing agent looks for neighbours: two walkers closing at a run
// cover this in a few steps.
constexpr float kStandingReach = 0.4f;
// Two agents closer than their two radii less this press into each other (the crowd pushes them
// apart, and never quite to their full width).
constexpr float kPressSlack = 0.02f;
// In a press, a walker looks no farther for others than its sixth nearest (the most the crowd steers
// by) and a radius more, and at least this many radii.
constexpr float kPressedLookAheadRadii = 4;
// Nor farther than it walks in this long at its speed, a radius more: a soldier side-stepping at a
// walk has no business with the ones five metres off.
constexpr float kLookAheadSeconds = 1.0f;
// A walker hemmed in by others that has made no headway for this long waits where it stands
// instead of pushing on, and asks for its walk again after a wait: a second the first time, twice
// as long each time it is jammed again (up to eight), and at once when its goal moves well away.
constexpr float kJammedSeconds = 0.5f;
constexpr float kJammedSpeedFraction = 0.1f;
constexpr float kJamWaitSeconds = 1.0f;
constexpr int kJamWaitDoublings = 3;
constexpr float kJamGoalMoved = 2.0f;
// A walker heads for the next corners of its path the crowd found, steered as the crowd steers it,
// without the crowd looking along its path again; every this many steps (twice as many for one the
// player does not watch, and always once the next corner or the goal is near) the crowd looks again,
// in case a push from the others has put a new corner in its way.
constexpr int kCornerLookSteps = 4;
// The crowd cuts a walker it hands a velocity down to the polygon it stands on; the path is put back
// after the step, for walks along this many polygons at most.
constexpr int kMostHandedPolys = 64;
// At rest, an agent no walker looks for this step sits the crowd's step out; with more walkers than
// this about, finding out costs more than the step it saves.
constexpr int kMostWalkersForDormancy = 48;

struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
template <class T>
using Owned = std::unique_ptr<T, RecastFree>;

void ToFloats(const Vec3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vec3 FromFloats(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace

void NavGeometry::AddBox(const Vec3& center, const Vec3 axes[3], const Vec3& half) {
    // Square to the world: each axis lies along one world axis (in any order or sign).
    bool square = true;
    Vec3 extent(0);
    for (int i = 0; i < 3; ++i) {
        const Vec3 a = glm::abs(axes[i]);
        const float big = std::max({a.x, a.y, a.z});
        if (big < 1 - 1e-5f) square = false;
        extent += a * half[i];
    }
    if (square) {
        blocks.push_back({center - extent, center + extent});
        return;
    }
    const int base = static_cast<int>(vertices.size() / 3);
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = center + axes[0] * (i & 1 ? half.x : -half.x) + axes[1] * (i & 2 ? half.y : -half.y) +
                       axes[2] * (i & 4 ? half.z : -half.z);
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    }
    // Corners: bit 0 x, bit 1 y, bit 2 z. Recast reads a triangle's facing from its winding, so each
    // is turned to face out of the box: the top reads as floor, the sides as walls.
    static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    auto corner = [&](int i) { return Vec3(vertices[3 * (base + i)], vertices[3 * (base + i) + 1], vertices[3 * (base + i) + 2]); };
    auto add = [&](int a, int b, int c) {
        const Vec3 n = glm::cross(corner(b) - corner(a), corner(c) - corner(a));
        const Vec3 out = (corner(a) + corner(b) + corner(c)) / 3.0f - center;
        if (glm::dot(n, out) < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {base + a, base + b, base + c});
    };
    for (const auto& f : kFaces) {
        add(f[0], f[1], f[2]);
        add(f[0], f[2], f[3]);
    }
}

struct NavMesh::Impl {
    Owned<dtNavMesh> mesh;
    Owned<dtNavMeshQuery> query;
    Owned<dtCrowd> crowd;
    dtQueryFilter filter;
    float extents[3] = {2, 2, 2};
    float agentHeight = 1.8f;
    // Per crowd slot: how long the walker has been jammed, and the walk it waits to take up again.
    struct Jam {
        float stuck = 0;  // seconds into the current look at its headway
        float left = 0;   // how far it had to walk when that look began
        bool waiting = false;
        int jams = 0;  // times in a row it was jammed
        float waitLeft = 0;
        dtPolyRef ref = 0;
        float pos[3] = {0, 0, 0};
    };
    Jam jams[kMaxAgents];
    // Per crowd slot: the agent is at rest and the crowd passes it by (see Step).
    bool resting[kMaxAgents] = {};
    // Per crowd slot: watched up close, so it steers with the fine sampling.
    bool watched[kMaxAgents] = {};
    // Per crowd slot: steers round the others (rather than only being pushed apart from them).
    bool avoids[kMaxAgents] = {};
    float widest = 0;  // the widest radius an agent of the crowd has had
    // Per crowd slot: the crowd's last look along its path found its next corners, on a path to the
    // polygon of its goal.
    bool looked[kMaxAgents] = {};
    // Per walker handed its velocity this step: its goal and its path's polygons.
    struct Handed {
        int agent;
        float goal[3];
        float end[3];
        int npolys;
        dtPolyRef polys[kMostHandedPolys];
    };
    Handed handed[kMaxAgents];
    // The crowd's agents (its slots stay where they are) and one past the highest slot used.
    dtCrowdAgent* slots[kMaxAgents] = {};
    int top = 0;
    unsigned steps = 0;  // counts the crowd's steps, wrapping round

    void Wake(int agent) {
        if (agent < 0 || agent >= kMaxAgents || !resting[agent]) return;
        resting[agent] = false;
        if (dtCrowdAgent* a = crowd->getEditableAgent(agent)) a->state = DT_CROWDAGENT_STATE_WALKING;
    }

    dtPolyRef Nearest(const Vec3& p, const float ext[3], float out[3]) const {
        float c[3];
        ToFloats(p, c);
        dtPolyRef ref = 0;
        if (dtStatusFailed(query->findNearestPoly(c, ext, &filter, &ref, out))) return 0;
        return ref;
    }
    // The corners of the shortest walk into straight (x, y, z each, kMaxPathPolys at most); 0 when
    // either end is off the mesh.
    int StraightPath(const Vec3& from, const Vec3& to, float* straight, bool* partial) const;
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Bake(const NavGeometry& geo, const NavBakeSettings& s, std::string& error) {
    if (geo.empty()) {
        error = "no solid geometry to walk on";
        return nullptr;
    }
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 || s.agentClimb < 0) {
        error = "bake settings out of range";
        return nullptr;
    }
    const int nv = static_cast<int>(geo.vertices.size() / 3);
    const int nt = static_cast<int>(geo.triangles.size() / 3);
    const float* verts = geo.vertices.data();
    for (float f : geo.vertices)
        if (!std::isfinite(f)) {
            error = "the geometry has a point at infinity";
            return nullptr;
        }
    for (const NavGeometry::Block& b : geo.blocks)
        if (!std::isfinite(b.min.x + b.min.y + b.min.z + b.max.x + b.max.y + b.max.z)) {
            error = "the geometry has a box at infinity";
            return nullptr;
        }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    // Floors are flat boxes: the polygons' own corners carry their height, no extra samples needed.
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (int i = 0; i < nv; ++i) {
        lo = glm::min(lo, FromFloats(verts + 3 * i));
        hi = glm::max(hi, FromFloats(verts + 3 * i));
    }
    for (const NavGeometry::Block& b : geo.blocks) {
        lo = glm::min(lo, b.min);
        hi = glm::max(hi, b.max);
    }
    ToFloats(lo, cfg.bmin);
    ToFloats(hi, cfg.bmax);
    // Headroom above the highest floor, so its spans have somewhere to stand.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // One tile holds at most 65535 vertices; a grid this big is a mistake in the data, not a level.
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 4096 || cfg.height > 4096 ||
        (cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT) {
        error = "the geometry spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                " cells, more than one mesh holds";
        return nullptr;
    }

    rcContext ctx(false);
    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return nullptr;
    }
    // A square box fills every cell it overlaps from its bottom to its top, and its top is floor.
    for (const NavGeometry::Block& b : geo.blocks) {
        const int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - cfg.bmin[0]) / cfg.cs)));
        const int x1 = std::min(cfg.width - 1, static_cast<int>(std::floor((b.max.x - cfg.bmin[0]) / cfg.cs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((b.min.z - cfg.bmin[2]) / cfg.cs)));
        const int z1 = std::min(cfg.height - 1, static_cast<int>(std::floor((b.max.z - cfg.bmin[2]) / cfg.cs)));
        const auto smin = static_cast<unsigned short>(std::max(0.0f, std::floor((b.min.y - cfg.bmin[1]) / cfg.ch)));
        const auto smax = static_cast<unsigned short>(std::max<float>(smin + 1, std::ceil((b.max.y - cfg.bmin[1]) / cfg.ch)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (!rcAddSpan(&ctx, *solid, x, z, smin, smax, RC_WALKABLE_AREA, cfg.walkableClimb)) {
                    error = "out of memory for the height field";
                    return nullptr;
                }
    }
    if (nt > 0) {
        std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, geo.triangles.data(), nt, areas.data());
        if (!rcRasterizeTriangles(&ctx, verts, nv, geo.triangles.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
            error = "could not rasterise the geometry";
            return nullptr;
        }
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
        !rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build the walkable regions";
        return nullptr;
    }
    solid.reset();
    Owned<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = "could not trace the region outlines";
        return nullptr;
    }
    Owned<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        error = "could not build the polygons";
        return nullptr;
    }
    Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        error = "could not build the height detail";
        return nullptr;
    }
    if (poly->npolys == 0) {
        error = "nothing walkable: no floor wide enough for a walker";
        return nullptr;
    }
    for (int i = 0; i < poly->npolys; ++i)
        if (poly->areas[i] == RC_WALKABLE_AREA) poly->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "could not pack the mesh (too many vertices for one tile)";
        return nullptr;
    }

    std::unique_ptr<NavMesh> nav(new NavMesh());
    Impl& m = *nav->impl_;
    m.mesh.reset(dtAllocNavMesh());
    if (!m.mesh || dtStatusFailed(m.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "could not load the packed mesh";
        return nullptr;
    }
    m.query.reset(dtAllocNavMeshQuery());
    m.crowd.reset(dtAllocCrowd());
    if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), kMaxNodes)) || !m.crowd ||
        !m.crowd->init(kMaxAgents, std::max(0.6f, s.agentRadius), m.mesh.get())) {
        error = "could not set up the path queries";
        return nullptr;
    }
    // A walker hemmed in by several others has no free way to find: it steers with a coarse look
    // round. One passing a single other (or two) keeps the crowd's fine one.
    dtObstacleAvoidanceParams coarse = *m.crowd->getObstacleAvoidanceParams(kFineSteering);
    coarse.adaptiveDivs = 5;
    coarse.adaptiveRings = 2;
    coarse.adaptiveDepth = 1;
    m.crowd->setObstacleAvoidanceParams(kCoarseSteering, &coarse);
    m.filter.setIncludeFlags(kWalkFlag);
    m.filter.setExcludeFlags(0);
    for (int i = 0; i < kMaxAgents; ++i) m.slots[i] = m.crowd->getEditableAgent(i);
    m.agentHeight = s.agentHeight;
    nav->min_ = FromFloats(poly->bmin);
    nav->max_ = FromFloats(poly->bmax);
    return nav;
}

int NavMesh::polygonCount() const {
    const dtNavMesh* mesh = impl_->mesh.get();
    int n = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

bool NavMesh::SamplePosition(const Vec3& near, float reach, Vec3& onMesh) const {
    const float ext[3] = {reach, std::max(reach, impl_->agentHeight), reach};
    float out[3];
    if (!impl_->Nearest(near, ext, out)) return false;
    onMesh = FromFloats(out);
    return true;
}

int NavMesh::Impl::StraightPath(const Vec3& from, const Vec3& to, float* straight, bool* partial) const {
    float a[3], b[3];
    const dtPolyRef startRef = Nearest(from, extents, a);
    const dtPolyRef endRef = Nearest(to, extents, b);
    if (!startRef || !endRef) return 0;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    if (dtStatusFailed(query->findPath(startRef, endRef, a, b, &filter, polys, &npolys, kMaxPathPolys)) || npolys == 0)
        return 0;
    // A walk that ends on another polygon than the goal's stops at the nearest reachable point.
    float end[3];
    dtVcopy(end, b);
    const bool shortOfGoal = polys[npolys - 1] != endRef;
    if (shortOfGoal) query->closestPointOnPoly(polys[npolys - 1], b, end, nullptr);
    if (partial) *partial = shortOfGoal;
    int nstraight = 0;
    if (dtStatusFailed(query->findStraightPath(a, end, polys, npolys, straight, nullptr, nullptr, &nstraight,
                                               kMaxPathPolys)))
        return 0;
    return nstraight;
}

bool NavMesh::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* partial) const {
    corners.clear();
    float straight[kMaxPathPolys * 3];
    const int n = impl_->StraightPath(from, to, straight, partial);
    for (int i = 0; i < n; ++i) corners.push_back(FromFloats(straight + 3 * i));
    return !corners.empty();
}

float NavMesh::PathLength(const Vec3& from, const Vec3& to, Vec3* end) const {
    // Walkers ask this every time their goal moves: the corners stay on the stack.
    float straight[kMaxPathPolys * 3];
    const int n = impl_->StraightPath(from, to, straight, nullptr);
    if (n == 0) return -1;
    float d = 0;
    for (int i = 1; i < n; ++i) d += glm::length(FromFloats(straight + 3 * i) - FromFloats(straight + 3 * (i - 1)));
    if (end) *end = FromFloats(straight + 3 * (n - 1));
    return d;
}

int NavMesh::AddAgent(const Vec3& position, const NavAgentParams& p) {
    Impl& m = *impl_;
    float at[3];
    const float ext[3] = {2, std::max(2.0f, m.agentHeight), 2};
    if (!m.Nearest(position, ext, at)) return -1;
    dtCrowdAgentParams ap{};
    ap.radius = p.radius;
    ap.height = p.height;
    ap.maxAcceleration = p.acceleration;
    ap.maxSpeed = p.speed;
    ap.collisionQueryRange = p.radius * kLookAheadRadii;
    ap.pathOptimizationRange = p.radius * 30;
    ap.separationWeight = 2;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                     DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    ap.obstacleAvoidanceType = kFineSteering;
    ap.queryFilterType = 0;
    m.crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    const int index = m.crowd->addAgent(at, &ap);
    m.widest = std::max(m.widest, p.radius);
    if (index >= 0 && index < kMaxAgents) {
        m.top = std::max(m.top, index + 1);
        m.jams[index] = {};
        m.resting[index] = false;
        m.looked[index] = false;
        m.watched[index] = p.watched;
        m.avoids[index] = p.avoidOthers;
    }
    return index;
}

void NavMesh::RemoveAgent(int agent) {
    if (agent < 0 || agent >= kMaxAgents) return;
    impl_->Wake(agent);
    impl_->crowd->removeAgent(agent);
    impl_->jams[agent] = {};
    impl_->looked[agent] = false;
}

void NavMesh::SetAgentParams(int agent, const NavAgentParams& p) {
    const dtCrowdAgent* a = agent >= 0 ? impl_->crowd->getAgent(agent) : nullptr;
    if (!a || !a->active) return;
    if (agent < kMaxAgents) {
        impl_->watched[agent] = p.watched;
        impl_->avoids[agent] = p.avoidOthers;
    }
    if (a->params.maxSpeed == p.speed && a->params.radius == p.radius && a->params.height == p.height &&
        a->params.maxAcceleration == p.acceleration)
        return;
    impl_->Wake(agent);
    impl_->widest = std::max(impl_->widest, p.radius);
    dtCrowdAgentParams ap = a->params;
    ap.radius = p.radius;
    ap.height = p.height;
    ap.maxSpeed = p.speed;
    ap.maxAcceleration = p.acceleration;
    impl_->crowd->updateAgentParameters(agent, &ap);
}

bool NavMesh::SetAgentTarget(int agent, const Vec3& target) {
    Impl& m = *impl_;
    const dtCrowdAgent* a = agent >= 0 ? m.crowd->getAgent(agent) : nullptr;
    if (!a || !a->active) return false;
    float at[3];
    const float ext[3] = {4, std::max(4.0f, m.agentHeight), 4};
    const dtPolyRef ref = m.Nearest(target, ext, at);
    if (!ref) return false;
    m.Wake(agent);
    m.looked[agent] = false;
    // A jammed walker waiting its turn takes the new goal when it walks on.
    if (Impl::Jam& jam = m.jams[agent]; jam.waiting) {
        if (dtVdist2D(jam.pos, at) > kJamGoalMoved) jam.waitLeft = 0;
        jam.ref = ref;
        dtVcopy(jam.pos, at);
        return true;
    }
    return m.crowd->requestMoveTarget(agent, ref, at);
}

void NavMesh::StopAgent(int agent) {
    const dtCrowdAgent* a = agent >= 0 ? impl_->crowd->getAgent(agent) : nullptr;
    if (!a || !a->active) return;
    impl_->Wake(agent);
    impl_->crowd->resetMoveTarget(agent);
    impl_->jams[agent] = {};
    impl_->looked[agent] = false;
}

Vec3 NavMesh::AgentPosition(int agent) const {
    const dtCrowdAgent* a = agent >= 0 ? impl_->crowd->getAgent(agent) : nullptr;
    return a && a->active ? FromFloats(a->npos) : Vec3(0);
}

Vec3 NavMesh::AgentVelocity(int agent) const {
    const dtCrowdAgent* a = agent >= 0 ? impl_->crowd->getAgent(agent) : nullptr;
    return a && a->active ? FromFloats(a->vel) : Vec3(0);
}

namespace {

// How far the agent has to walk to `end`: along its path's next corners, then straight on.
float WalkLeft(const dtCrowdAgent& a, const float* end) {
    const float* at = a.npos;
    float d = 0;
    for (int i = 0; i < a.ncorners; ++i) {
        d += dtVdist(at, a.cornerVerts + 3 * i);
        at = a.cornerVerts + 3 * i;
    }
    return d + dtVdist(at, end);
}

}  // namespace

float NavMesh::AgentRemainingDistance(int agent, const Vec3& target) const {
    const dtCrowdAgent* a = agent >= 0 ? impl_->crowd->getAgent(agent) : nullptr;
    if (!a || !a->active) return 0;
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID) return -1;
    const float end[3] = {target.x, target.y, target.z};
    return WalkLeft(*a, end);
}

bool NavMesh::AgentResting(int agent) const { return agent >= 0 && agent < kMaxAgents && impl_->resting[agent]; }

int NavMesh::agentCount() const {
    int n = 0;
    for (int i = 0; i < impl_->top; ++i)
        if (impl_->slots[i]->active) ++n;
    return n;
}

void NavMesh::Step(float dt) {
    if (!(dt > 0)) return;
    // Steering round the others samples many velocities per walker, and only changes anything for
    // one that walks somewhere with another agent near (the neighbours the crowd found last step).
    // A walker on its own follows its path, which already keeps it clear of walls, and one that
    // stands waits where it is; neither pays for the sampling. A standing agent looks no farther
    // for neighbours than one that could be pressing into it within the step: close neighbours are
    // still pushed apart whatever they do.
    Impl& m = *impl_;
    dtCrowd& crowd = *m.crowd;
    const int n = m.top;
    for (int i = 0; i < n; ++i) {
        // An agent at rest keeps its settings; only the wait of one that waits out a jam runs on.
        if (m.resting[i] && !m.jams[i].waiting) continue;
        dtCrowdAgent* a = m.slots[i];
        if (!a->active) continue;
        // A walker pressed in by others that gets nowhere waits (and is then a standing agent) and
        // walks on after a while.
        Impl::Jam& jam = m.jams[i];
        if (jam.waiting) {
            jam.waitLeft -= dt;
            if (jam.waitLeft <= 0) {
                jam.waiting = false;
                jam.stuck = 0;
                m.Wake(i);
                crowd.requestMoveTarget(i, jam.ref, jam.pos);
            }
        } else if (a->targetState == DT_CROWDAGENT_TARGET_VALID && a->nneis >= kCrowdedNeighbours) {
            // Headway is judged over a while, not a step (a walker in a press jostles to and fro),
            // and it is what the walker gained on its goal along its path: sliding round the edge
            // of a press gains nothing.
            if (jam.stuck == 0) jam.left = WalkLeft(*a, a->targetPos);
            jam.stuck += dt;
            if (jam.stuck >= kJammedSeconds) {
                if (jam.left - WalkLeft(*a, a->targetPos) < kJammedSpeedFraction * a->params.maxSpeed * jam.stuck) {
                    jam.waiting = true;
                    // Spread the jammed walkers' next tries over the frames.
                    const float doubling = static_cast<float>(1 << std::min(jam.jams, kJamWaitDoublings));
                    jam.waitLeft = kJamWaitSeconds * doubling * (1.0f + 0.125f * static_cast<float>(i % 8));
                    ++jam.jams;
                    jam.ref = a->targetRef;
                    dtVcopy(jam.pos, a->targetPos);
                    crowd.resetMoveTarget(i);
                } else {
                    jam.jams = 0;
                }
                jam.stuck = 0;
            }
        } else {
            jam.stuck = 0;
        }
        const bool walking = a->targetState != DT_CROWDAGENT_TARGET_NONE && a->targetState != DT_CROWDAGENT_TARGET_FAILED;
        if (walking && !m.avoids[i]) {
            // A walker that does not steer round the others looks only for those it could press
            // into within the step, as a standing one does, and follows its path's corners.
            a->params.collisionQueryRange = a->params.radius + m.widest + kStandingReach;
            a->params.updateFlags &= static_cast<unsigned char>(~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS));
        } else if (walking) {
            const float pressed = a->params.radius * kPressedLookAheadRadii;
            float range = std::clamp(a->params.radius + a->params.maxSpeed * kLookAheadSeconds, pressed,
                                     a->params.radius * kLookAheadRadii);
            if (a->nneis == DT_CROWDAGENT_MAX_NEIGHBOURS)
                range = std::clamp(std::sqrt(a->neis[DT_CROWDAGENT_MAX_NEIGHBOURS - 1].dist) + a->params.radius,
                                   pressed, range);
            a->params.collisionQueryRange = range;
            if (a->nneis > 0)
                a->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            else
                a->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
            // Out of the player's sight a walker steers round the others with the coarse sampling,
            // and follows its path's corners without looking along it for shortcuts each step.
            if (m.watched[i])
                a->params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
            else
                a->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
            a->params.obstacleAvoidanceType =
                a->nneis >= kCrowdedNeighbours || !m.watched[i] ? kCoarseSteering : kFineSteering;
        } else {
            a->params.collisionQueryRange = a->params.radius + m.widest + kStandingReach;
            a->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        }
    }
    // An agent that stands still and presses into no other is at rest: the crowd passes it by (it still
    // stands in the crowd's grid, so walkers steer round it and bump into it) until it is asked to
    // walk or an agent on the move comes within reach. A level full of soldiers holding their ground
    // costs the crowd next to nothing.
    for (int i = 0; i < n; ++i) {
        if (m.resting[i]) continue;
        const dtCrowdAgent* a = m.slots[i];
        if (!a->active) continue;
        const bool moving = a->targetState != DT_CROWDAGENT_TARGET_NONE || dtVlenSqr(a->vel) > 0;
        if (!moving) continue;
        const float reach = a->params.radius + kStandingReach + 2 * dtVlen(a->vel) * dt;
        for (int k = 0; k < a->nneis; ++k) {
            const int j = a->neis[k].idx;
            if (j < 0 || j >= kMaxAgents || !m.resting[j]) continue;
            if (a->neis[k].dist < dtSqr(reach + m.slots[j]->params.radius)) m.Wake(j);
        }
    }
    for (int i = 0; i < n; ++i) {
        if (m.resting[i]) continue;
        dtCrowdAgent* a = m.slots[i];
        if (!a->active || a->state != DT_CROWDAGENT_STATE_WALKING) continue;
        if (a->targetState != DT_CROWDAGENT_TARGET_NONE || dtVlenSqr(a->vel) > 0 || dtVlenSqr(a->dvel) > 0) continue;
        bool pressed = false;
        for (int k = 0; k < a->nneis && !pressed; ++k) {
            const dtCrowdAgent* b = crowd.getAgent(a->neis[k].idx);
            pressed = b && a->neis[k].dist < dtSqr(a->params.radius + b->params.radius - kPressSlack);
        }
        if (pressed) continue;
        m.resting[i] = true;
        a->state = DT_CROWDAGENT_STATE_INVALID;
    }

    // A walker whose next corner is a way off is handed the velocity the crowd would steer it with
    // toward the corners it found last (turning early toward the one after), and the crowd skips
    // looking along its path. Only beyond the stretch where it slows for its goal, so its speed and
    // the others' push on it come out as they would.
    ++m.steps;
    int nhanded = 0;
    bool wasHanded[kMaxAgents] = {};
    for (int i = 0; i < n; ++i) {
        dtCrowdAgent* a = m.slots[i];
        if (!m.looked[i] || m.resting[i] || !a->active || a->state != DT_CROWDAGENT_STATE_WALKING ||
            a->targetState != DT_CROWDAGENT_TARGET_VALID || a->ncorners < 1 ||
            (m.steps + static_cast<unsigned>(i)) % (m.watched[i] ? kCornerLookSteps : 2 * kCornerLookSteps) == 0)
            continue;
        const float slowing = a->params.radius * 2;
        const int last = a->ncorners - 1;
        const float* p0 = a->cornerVerts;
        const float* p1 = a->cornerVerts + 3 * std::min(1, last);
        if (dtVdist2D(a->npos, p0) < slowing) continue;
        if ((a->cornerFlags[last] & DT_STRAIGHTPATH_END) && dtVdist2D(a->npos, a->cornerVerts + 3 * last) < slowing)
            continue;
        const int npolys = a->corridor.getPathCount();
        if (npolys > kMostHandedPolys) continue;
        float dir0[3], dir1[3], dir[3];
        dtVsub(dir0, p0, a->npos);
        dtVsub(dir1, p1, a->npos);
        dir0[1] = 0;
        dir1[1] = 0;
        const float len0 = dtVlen(dir0);
        const float len1 = dtVlen(dir1);
        if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
        dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
        dir[1] = 0;
        dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
        dtVnormalize(dir);
        Impl::Handed& h = m.handed[nhanded++];
        h.agent = i;
        dtVcopy(h.goal, a->targetPos);
        dtVcopy(h.end, a->corridor.getTarget());
        h.npolys = npolys;
        std::copy_n(a->corridor.getPath(), npolys, h.polys);
        wasHanded[i] = true;
        dtVscale(a->targetPos, dir, a->params.maxSpeed);
        a->targetState = DT_CROWDAGENT_TARGET_VELOCITY;
    }

    // Agents at rest that no walker looks for this step (the crowd only meets those within a walker's
    // look round) sit the step out altogether, and are back before anything else asks for them.
    int dormant[kMaxAgents];
    int ndormant = 0;
    float awake[kMaxAgents][3];  // x, z, how far it looks (squared)
    int nawake = 0;
    for (int i = 0; i < n && nawake <= kMostWalkersForDormancy; ++i) {
        const dtCrowdAgent* a = m.slots[i];
        if (!a->active || m.resting[i]) continue;
        awake[nawake][0] = a->npos[0];
        awake[nawake][1] = a->npos[2];
        awake[nawake][2] = dtSqr(a->params.collisionQueryRange + 0.01f);
        ++nawake;
    }
    if (nawake <= kMostWalkersForDormancy)
        for (int j = 0; j < n; ++j) {
            dtCrowdAgent* b = m.slots[j];
            if (!m.resting[j] || !b->active) continue;
            bool seen = false;
            for (int k = 0; k < nawake && !seen; ++k)
                seen = dtSqr(awake[k][0] - b->npos[0]) + dtSqr(awake[k][1] - b->npos[2]) <= awake[k][2];
            if (seen) continue;
            b->active = false;
            dormant[ndormant++] = j;
        }

    crowd.update(dt, nullptr);

    for (int k = 0; k < ndormant; ++k) m.slots[dormant[k]]->active = true;
    for (int k = 0; k < nhanded; ++k) {
        const Impl::Handed& h = m.handed[k];
        dtCrowdAgent* a = m.slots[h.agent];
        dtVcopy(a->targetPos, h.goal);
        a->targetState = DT_CROWDAGENT_TARGET_VALID;
        // Its path from the polygon it now stands on; one pushed off its path plans its walk anew.
        const dtPolyRef* at = std::find(h.polys, h.polys + h.npolys, a->corridor.getFirstPoly());
        if (at != h.polys + h.npolys) {
            a->corridor.setCorridor(h.end, at, static_cast<int>(h.polys + h.npolys - at));
        } else {
            crowd.requestMoveTarget(h.agent, a->targetRef, h.goal);
            wasHanded[h.agent] = false;
        }
    }
    // What the crowd's look along each path found: corners on a path that ends on its goal's polygon.
    for (int i = 0; i < n; ++i) {
        const dtCrowdAgent* a = m.slots[i];
        if (!a->active || m.resting[i] || a->targetState != DT_CROWDAGENT_TARGET_VALID) {
            m.looked[i] = false;
            continue;
        }
        if (wasHanded[i]) continue;
        m.looked[i] = a->ncorners > 0 && a->corridor.getLastPoly() == a->targetRef;
    }
}

}  // namespace engine
