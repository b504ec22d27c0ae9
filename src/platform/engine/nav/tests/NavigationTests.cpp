// Walking on a baked navigation mesh: around walls and cover, over a low kerb, clear of each other,
// and only on the level that is switched on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/EngineTypes.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/tests/MiniScene.h"
#include "support/Services.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct NavFixture : ::testing::Test {
    testsupport::BoundServices services;  // the test's own services, bound first and gone last
    Engine engine;
    void SetUp() override {
        platform::RegisterEngineTypes(engine::Registry::Get());
        Time::SetTimeScale(1);
        Log::ClearCapture();
    }
    // Runs frames; `each` sees every frame's state.
    template <class F>
    void Run(double seconds, F&& each) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            engine.Frame(kFrame);
            each();
        }
    }
    void Run(double seconds) {
        Run(seconds, [] {});
    }
    Vec3 At(const std::string& path) { return engine.Find(path)->transform().position(); }
    NavMeshAgent& Agent(const std::string& path) { return *engine.Find(path)->GetComponent<NavMeshAgent>(); }
    // A runner from (0, 0, -6) to goal through agents standing at `standing` ("Standing0"...), sent
    // once the scene has run `settle` seconds; the closest it came to any of them.
    float RunThrough(const std::vector<Vec3>& standing, double settle, Vec3 goal, double seconds);
};

std::string Box(const std::string& name, Vec3 center, Vec3 size, const std::string& extra = "") {
    auto num = [](float f) { return std::to_string(f); };
    return R"({ "name": ")" + name + R"(", "position": [)" + num(center.x) + "," + num(center.y) + "," +
           num(center.z) + R"(], "components": [ { "type": "BoxCollider", "size": [)" + num(size.x) + "," +
           num(size.y) + "," + num(size.z) + "] }" + extra + " ] }";
}

// A 20 x 20 floor with its top at y = 0 and whatever stands on it, under one surface.
std::string Arena(const std::string& name, const std::string& obstacles, bool active = true) {
    return R"({ "name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [ { "type": "NavMeshSurface" } ], "children": [ )" +
           Box("Floor", {0, -0.5f, 0}, {20, 1, 20}) + (obstacles.empty() ? "" : ", " + obstacles) + " ] }";
}

std::string Walker(const std::string& name, Vec3 at, float speed = 3) {
    return R"({ "name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
           std::to_string(at.z) + R"(], "components": [ { "type": "NavMeshAgent", "speed": )" +
           std::to_string(speed) + " } ] }";
}

bool InsideXZ(const Vec3& p, Vec3 center, Vec3 size, float margin) {
    return std::abs(p.x - center.x) < size.x / 2 + margin && std::abs(p.z - center.z) < size.z / 2 + margin;
}

}  // namespace

float NavFixture::RunThrough(const std::vector<Vec3>& standing, double settle, Vec3 goal, double seconds) {
    std::string objects = Arena("Level", "") + ", " + Walker("Runner", {0, 0, -6});
    for (size_t i = 0; i < standing.size(); ++i)
        objects += ", " + Walker("Standing" + std::to_string(i), standing[i]);
    minis::Build(engine, R"({ "objects": [ )" + objects + " ] }");
    Run(settle);
    EXPECT_TRUE(Agent("/Runner").SetDestination(goal));
    float closest = 100;
    Run(seconds, [&] {
        for (size_t i = 0; i < standing.size(); ++i)
            closest = std::min(closest, glm::length(At("/Runner") - At("/Standing" + std::to_string(i))));
    });
    return closest;
}

// What stands between a walker and its goal decides its way: a wall or a piece of cover is walked
// around (never through), a kerb lower than a step is walked over.
TEST_F(NavFixture, WalkerGoesAroundWallsAndCoverAndStepsOverAKerb) {
    struct Case {
        const char* what;
        Vec3 size;
        bool detour;
    };
    const Case cases[] = {
        {"wall", {12, 3, 0.5f}, true},
        {"cover", {6, 1.1f, 1}, true},
        {"crate", {3, 1.6f, 1.6f}, true},
        {"kerb", {12, 0.2f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh;  // one world per case
        const Vec3 center{0, c.size.y / 2, 0};
        minis::Build(fresh, R"({ "objects": [ )" + Arena("Level", Box("Obstacle", center, c.size)) + ", " +
                                Walker("Runner", {0, 0, -6}) + " ] }");
        fresh.Frame(kFrame);
        NavMeshAgent& agent = *fresh.Find("/Runner")->GetComponent<NavMeshAgent>();
        ASSERT_TRUE(agent.SetDestination({0, 0, 6}));
        float widest = 0;
        bool crossedObstacle = false;
        for (int i = 0; i < 60 * 12; ++i) {
            fresh.Frame(kFrame);
            const Vec3 p = fresh.Find("/Runner")->transform().position();
            widest = std::max(widest, std::abs(p.x));
            if (c.detour && InsideXZ(p, center, c.size, 0.15f)) crossedObstacle = true;
        }
        EXPECT_TRUE(agent.isOnNavMesh());
        const Vec3 end = fresh.Find("/Runner")->transform().position();
        EXPECT_NEAR(end.x, 0, 0.15f);
        EXPECT_NEAR(end.z, 6, 0.15f);
        EXPECT_NEAR(end.y, 0, 0.15f) << "walks on the floor, not on top of anything";
        EXPECT_FALSE(crossedObstacle);
        if (c.detour)
            EXPECT_GT(widest, c.size.x / 2) << "went round the end of it";
        else
            EXPECT_LT(widest, 0.2f) << "straight over it";
    }
}

// The remaining distance counts the walk around the wall, not the line through it, and the walker
// stops at its stopping distance along that walk.
TEST_F(NavFixture, RemainingDistanceFollowsThePathAndTheWalkerStopsShort) {
    minis::Build(engine, R"({ "objects": [ )" + Arena("Level", Box("Wall", {0, 1.5f, 0}, {12, 3, 0.5f})) + ", " +
                             Walker("Runner", {0, 0, -3}) + " ] }");
    engine.Frame(kFrame);
    NavMeshAgent& agent = Agent("/Runner");
    agent.stoppingDistance = 1;
    ASSERT_TRUE(agent.SetDestination({0, 0, 3}));
    Run(0.1);
    // Round the end of the wall: about 2 x sqrt(6.4^2 + 3^2), far more than the 6 straight through.
    EXPECT_GT(agent.remainingDistance(), 12);
    Run(10);
    EXPECT_TRUE(agent.arrived());
    const float left = glm::length(At("/Runner") - Vec3(0, 0, 3));
    EXPECT_GT(left, 0.7f);
    EXPECT_LT(left, 1.2f);
    EXPECT_LT(glm::length(agent.velocity()), 0.05f) << "stands once there";
}

// A walker standing within its stopping distance of its goal (long enough for the crowd to leave it
// at rest) walks again as soon as what it was told changes: its goal moves off, or its stopping
// distance shrinks.
TEST_F(NavFixture, WalkerWaitingNearItsGoalWalksOnWhenItsOrdersChange) {
    struct Case {
        const char* what;
        Vec3 goal;
        float stopWithin;
    };
    const Case cases[] = {
        {"goal moved off", {4, 0, 1}, 1},
        {"stopping distance shrunk", {0, 0, 1}, 0.1f},
    };
    for (const Case& c : cases) {
        Engine fresh;
        minis::Build(fresh, R"({ "objects": [ )" + Arena("Level", "") + ", " + Walker("Runner", {0, 0, -3}) + " ] }");
        fresh.Frame(kFrame);
        auto at = [&] { return fresh.Find("/Runner")->transform().position(); };
        NavMeshAgent& agent = *fresh.Find("/Runner")->GetComponent<NavMeshAgent>();
        agent.stoppingDistance = 1;
        ASSERT_TRUE(agent.SetDestination({0, 0, 1})) << c.what;
        for (int i = 0; i < 180; ++i) fresh.Frame(kFrame);
        const Vec3 waited = at();
        ASSERT_LT(glm::length(waited - Vec3(0, 0, 1)), 1.2f) << c.what;
        for (int i = 0; i < 60; ++i) fresh.Frame(kFrame);
        ASSERT_EQ(at(), waited) << c.what << ": it waits where it stopped";
        agent.stoppingDistance = c.stopWithin;
        ASSERT_TRUE(agent.SetDestination(c.goal)) << c.what;
        for (int i = 0; i < 15; ++i) fresh.Frame(kFrame);
        EXPECT_GT(glm::length(at() - waited), 0.2f) << c.what << ": walks off within a quarter of a second";
        for (int i = 0; i < 240; ++i) fresh.Frame(kFrame);
        EXPECT_LT(glm::length(at() - c.goal), c.stopWithin + 0.2f) << c.what;
    }
}

// Two walkers on one line toward each other's start pass without walking through each other.
// Watched from close by (or with no camera in the level), walkers steer round each other finely;
// unwatched (the camera turned away, or far off) coarsely. Either way neither walks through the
// other and both arrive.
TEST_F(NavFixture, WalkersOnACollisionCourseKeepApart) {
    struct Case {
        const char* what;
        const char* camera;  // a main camera's object, or none
    };
    const Case cases[] = {
        {"no camera", ""},
        {"watched", R"(, { "name": "Eye", "tag": "MainCamera", "position": [8, 2, 0], "rotation": [0, -90, 0],
                          "components": [ { "type": "Camera" } ] })"},
        {"camera turned away", R"(, { "name": "Eye", "tag": "MainCamera", "position": [8, 2, 0], "rotation": [0, 90, 0],
                          "components": [ { "type": "Camera" } ] })"},
        {"far off", R"(, { "name": "Eye", "tag": "MainCamera", "position": [60, 2, 0], "rotation": [0, -90, 0],
                          "components": [ { "type": "Camera" } ] })"},
    };
    for (const Case& c : cases) {
        Engine fresh;
        minis::Build(fresh, R"({ "objects": [ )" + Arena("Level", "") + ", " + Walker("A", {0, 0, -6}) + ", " +
                                Walker("B", {0, 0, 6}) + c.camera + " ] }");
        fresh.Frame(kFrame);
        auto agent = [&](const char* path) { return fresh.Find(path)->GetComponent<NavMeshAgent>(); };
        auto at = [&](const char* path) { return fresh.Find(path)->transform().position(); };
        ASSERT_TRUE(agent("/A")->SetDestination({0, 0, 6})) << c.what;
        ASSERT_TRUE(agent("/B")->SetDestination({0, 0, -6})) << c.what;
        float closest = 100;
        for (int i = 0; i < 600; ++i) {
            fresh.Frame(kFrame);
            closest = std::min(closest, glm::length(at("/A") - at("/B")));
        }
        EXPECT_GT(closest, 0.6f) << c.what << ": two radii of 0.4 keep them about 0.8 apart";
        EXPECT_LT(glm::length(at("/A") - Vec3(0, 0, 6)), 0.3f) << c.what;
        EXPECT_LT(glm::length(at("/B") - Vec3(0, 0, -6)), 0.3f) << c.what;
    }
}

// A walker whose way runs through a knot of others standing still gets through it to its goal
// without walking through any of them, and those it squeezes past stay about where they stood.
TEST_F(NavFixture, WalkerThreadsThroughAKnotOfStandingOnes) {
    const std::vector<Vec3> standing = {{-0.5f, 0, -0.6f}, {0.6f, 0, -0.4f}, {-0.6f, 0, 0.5f}, {0.5f, 0, 0.6f}, {0, 0, 1.9f}};
    const float closest = RunThrough(standing, kFrame, {0, 0, 6}, 12);
    EXPECT_LT(glm::length(At("/Runner") - Vec3(0, 0, 6)), 0.3f);
    EXPECT_GT(closest, 0.6f) << "two radii of 0.4 keep them about 0.8 apart";
    for (size_t i = 0; i < standing.size(); ++i)
        EXPECT_LT(glm::length(At("/Standing" + std::to_string(i)) - standing[i]), 1.0f) << "Standing" << i;
}

// Soldiers holding their ground on their own are passed by the crowd until something comes near:
// a walker whose line runs through them still goes round them, and each one walks off at once when
// it is sent somewhere.
TEST_F(NavFixture, AgentsStandingAloneStillBlockWalkersAndWalkWhenSent) {
    // A second's wait first: long enough for the standing ones to be left alone.
    const float closest = RunThrough({{0, 0, -2}, {0.2f, 0, 1}, {-0.2f, 0, 4}}, 1, {0, 0, 7}, 10);
    EXPECT_LT(glm::length(At("/Runner") - Vec3(0, 0, 7)), 0.3f);
    EXPECT_GT(closest, 0.6f) << "two radii of 0.4 keep them about 0.8 apart";
    ASSERT_TRUE(Agent("/Standing1").SetDestination({-6, 0, 1}));
    Run(0.5);
    EXPECT_LT(At("/Standing1").x, -0.8f) << "walks off within half a second";
}

// A walker that does not steer round the others (a soldier's step aside) still gets to its goal on
// a clear line; one standing in its way stops it short (it neither walks round nor through it, and
// never comes within much less than their two radii), and what it presses on moves a step at most.
TEST_F(NavFixture, WalkerThatDoesNotSteerRoundOthersIsStillKeptApartFromThem) {
    struct Case {
        const char* what;
        Vec3 standing;
        Vec3 goal;
        bool arrives;
    };
    const Case cases[] = {
        {"clear line", {3, 0, -3}, {0, 0, -3.5f}, true},
        {"one in its line", {0, 0, -4.5f}, {0, 0, -3}, false},
    };
    for (const Case& c : cases) {
        Engine fresh;
        minis::Build(fresh, R"({ "objects": [ )" + Arena("Level", "") + ", " + Walker("Runner", {0, 0, -6}, 1.5f) +
                                ", " + Walker("Standing", c.standing) + " ] }");
        fresh.Frame(kFrame);
        auto at = [&](const char* path) { return fresh.Find(path)->transform().position(); };
        NavMeshAgent& runner = *fresh.Find("/Runner")->GetComponent<NavMeshAgent>();
        runner.avoidOthers = false;
        runner.stoppingDistance = 0.3f;
        ASSERT_TRUE(runner.SetDestination(c.goal)) << c.what;
        float closest = 100;
        for (int i = 0; i < 300; ++i) {
            fresh.Frame(kFrame);
            closest = std::min(closest, glm::length(at("/Runner") - at("/Standing")));
        }
        EXPECT_GT(closest, 0.6f) << c.what << ": two radii of 0.4 keep them about 0.8 apart";
        EXPECT_LT(glm::length(at("/Standing") - c.standing), 2.0f) << c.what;
        if (c.arrives)
            EXPECT_LT(glm::length(at("/Runner") - c.goal), 0.4f) << c.what;
        else
            EXPECT_LT(at("/Runner").z, at("/Standing").z) << c.what << ": it stays on its own side";
        EXPECT_TRUE(runner.isOnNavMesh()) << c.what;
    }
}

// A walker boxed in by others pushes for a moment, then waits instead of shoving; it keeps its
// goal (the latest one it was given) and walks there once the way is clear.
TEST_F(NavFixture, JammedWalkerWaitsAndWalksOnOnceTheWayClears) {
    std::string objects = Arena("Level", "") + ", " + Walker("Runner", {0, 0, 0});
    constexpr int kRing = 8;
    for (int i = 0; i < kRing; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kRing;
        objects += ", " + Walker("Ring" + std::to_string(i), {0.85f * std::sin(a), 0, 0.85f * std::cos(a)});
    }
    minis::Build(engine, R"({ "objects": [ )" + objects + " ] }");
    engine.Frame(kFrame);
    ASSERT_TRUE(Agent("/Runner").SetDestination({0, 0, 8}));
    Run(3);
    EXPECT_LT(glm::length(At("/Runner")), 1.5f) << "the ring holds it in";
    ASSERT_TRUE(Agent("/Runner").SetDestination({0, 0, -8}));  // a new goal while it waits
    Run(1);
    for (int i = 0; i < kRing; ++i) {
        const Vec3 p = At("/Ring" + std::to_string(i));
        ASSERT_TRUE(Agent("/Ring" + std::to_string(i)).SetDestination({p.x < 0 ? -8.0f : 8.0f, 0, p.z}));
    }
    Run(8);
    EXPECT_LT(glm::length(At("/Runner") - Vec3(0, 0, -8)), 0.3f);
}

// Levels share one space and only the active one counts: a walker walks on the mesh of the level
// that is switched on, through where another level's wall would stand.
TEST_F(NavFixture, OnlyTheActiveLevelsMeshIsWalked) {
    minis::Build(engine, R"({ "objects": [ )" + Arena("Walled", Box("Wall", {0, 1.5f, 0}, {20, 3, 0.5f}), false) +
                             ", " + Arena("Open", "") + ", " + Walker("Runner", {0, 0, -6}) + " ] }");
    engine.Frame(kFrame);
    ASSERT_TRUE(Agent("/Runner").SetDestination({0, 0, 6}));
    Run(6);
    EXPECT_TRUE(Agent("/Runner").isOnNavMesh());
    EXPECT_LT(glm::length(At("/Runner") - Vec3(0, 0, 6)), 0.2f);
    EXPECT_EQ(engine.Find("/Walled")->GetComponent<NavMeshSurface>()->mesh(), nullptr)
        << "a level never switched on is never baked";

    // The walled level alone now: the wall spans the floor from side to side, so the walker gets as
    // near as the mesh allows and waits there.
    engine.Find("/Open")->SetActive(false);
    engine.Find("/Walled")->SetActive(true);
    engine.Find("/Runner")->transform().SetPosition({0, 0, -6});
    ASSERT_TRUE(Agent("/Runner").SetDestination({0, 0, 6}));
    Run(6);
    const Vec3 p = At("/Runner");
    EXPECT_LT(p.z, -0.25f) << "never through the wall";
    EXPECT_GT(p.z, -1.0f) << "but right up to it";
}

// Moving an object by hand (a script's place, a respawn) puts its walker on the mesh where it now
// stands, and the height above the floor it was given is kept; so does a bake of the level anew.
TEST_F(NavFixture, WalkerMovedByHandCarriesOnFromItsNewPlace) {
    minis::Build(engine, R"({ "objects": [ )" + Arena("Level", "") + ", " + Walker("Runner", {-6, 1, -6}) + " ] }");
    engine.Frame(kFrame);
    ASSERT_TRUE(Agent("/Runner").SetDestination({6, 0, -6}));
    Run(1);
    EXPECT_NEAR(At("/Runner").y, 1, 0.12f);
    engine.Find("/Runner")->transform().SetPosition({6, 1, 4});
    Run(0.2);
    EXPECT_GT(At("/Runner").z, 3) << "carried on from the new place";
    ASSERT_TRUE(engine.Find("/Level")->GetComponent<NavMeshSurface>()->Bake());
    Run(5);
    EXPECT_LT(glm::length(At("/Runner") - Vec3(6, 1, -6)), 0.25f);
}

// A surface with nothing walkable says so once, and its walkers fall back to the straight walk.
TEST_F(NavFixture, SurfaceWithNothingWalkableLogsAndWalkersWalkStraight) {
    minis::Build(engine, R"({ "objects": [ { "name": "Empty", "components": [ { "type": "NavMeshSurface" } ] }, )" +
                             Walker("Runner", {0, 0, 0}, 2) + " ] }");
    engine.Frame(kFrame);
    EXPECT_TRUE(Log::Contains("Navigation mesh of /Empty not baked: no solid geometry to walk on"));
    ASSERT_TRUE(Agent("/Runner").SetDestination({0, 0, 4}));
    Run(1);
    EXPECT_FALSE(Agent("/Runner").isOnNavMesh());
    EXPECT_NEAR(At("/Runner").z, 2, 0.05f);
}

// A walker off every mesh walks its straight line, but a wall across it stops the walker right in
// front of it, with a warning once, whether the scene has no mesh at all or its mesh is out of reach;
// sent elsewhere, it walks on.
TEST_F(NavFixture, WalkerOffTheMeshStopsAtAWallInItsWay) {
    struct Case {
        const char* what;
        std::string level;
    };
    const Case cases[] = {
        {"no mesh in the scene", ""},
        {"a mesh out of reach", Arena("Level", "") + ", "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh;
        Log::ClearCapture();
        minis::Build(fresh, R"({ "objects": [ )" + c.level + Box("Wall", {40, 1.5f, 0}, {6, 3, 0.5f}) + ", " +
                                Walker("Runner", {40, 0, -4}) + " ] }");
        fresh.Frame(kFrame);
        NavMeshAgent& agent = *fresh.Find("/Runner")->GetComponent<NavMeshAgent>();
        ASSERT_TRUE(agent.SetDestination({40, 0, 4}));
        float farthest = -10;
        for (int i = 0; i < 60 * 4; ++i) {
            fresh.Frame(kFrame);
            farthest = std::max(farthest, fresh.Find("/Runner")->transform().position().z);
        }
        EXPECT_FALSE(agent.isOnNavMesh());
        EXPECT_LT(farthest, -0.25f - 0.3f) << "never into the wall";
        EXPECT_GT(farthest, -1.0f) << "but right up to it";
        const auto lines = Log::Captured();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const LogLine& l) {
                      return l.text == "/Runner stands on no navigation mesh and a wall bars its straight way: it waits";
                  }),
                  1)
            << "said once";

        ASSERT_TRUE(agent.SetDestination({40, 0, -8}));
        for (int i = 0; i < 60; ++i) fresh.Frame(kFrame);
        EXPECT_LT(fresh.Find("/Runner")->transform().position().z, -2.5f) << "walks on when sent away";
    }
}

// A door that opens is walked through: the level's mesh follows its geometry when that moves.
TEST_F(NavFixture, MeshFollowsADoorThatOpens) {
    // A wall across the floor from side to side, its gap closed by a door.
    const std::string wall = Box("WallWest", {-5.5f, 1.5f, 0}, {9, 3, 0.5f}) + ", " +
                             Box("WallEast", {5.5f, 1.5f, 0}, {9, 3, 0.5f}) + ", " +
                             Box("Door", {0, 1.5f, 0}, {2, 3, 0.5f});
    minis::Build(engine, R"({ "objects": [ )" + Arena("Level", wall) + ", " + Walker("Runner", {0, 0, -5}) + " ] }");
    engine.Frame(kFrame);
    ASSERT_TRUE(Agent("/Runner").SetDestination({0, 0, 5}));
    Run(4);
    EXPECT_LT(At("/Runner").z, -0.25f) << "the closed door holds it back";

    engine.Find("/Level/Door")->transform().SetPosition({0, 6, 0});  // swung up out of the way
    Run(5);
    EXPECT_LT(glm::length(At("/Runner") - Vec3(0, 0, 5)), 0.25f);
}
