/*
 * Checks the contact geometry by itself, with no engine running. Each row of a table of shape
 * pairs goes through Penetration and Overlaps, which must agree, and the first shape is then moved
 * by the reported push to show that the contact ends. A second test checks the nearest point of a
 * shape to a given point.
 */
#include <gtest/gtest.h>

#include "platform/engine/physics/Shapes.h"

using namespace engine;
using namespace engine::phys;

namespace {

WorldShape UnitBoxAt(Vec3 c, Vec3 eulerDegrees = Vec3(0)) { return MakeBox(c, EulerDegrees(eulerDegrees), Vec3(0.5f)); }
// A capsule whose two ends coincide is a sphere.
WorldShape SphereAt(Vec3 c, float r) { return MakeCapsule(c, c, r); }

struct PushCase {
    const char* what;
    WorldShape a;
    WorldShape b;
    bool touching;
    Vec3 normal;  // pushes a out of b
    // Measured along the normal. A 0.5 sphere at y 0.9 reaches down to 0.4, which is 0.1 below the
    // box top. With the centre inside, at x 0.4 and radius 0.2, the way out is 0.1 to the face
    // plus the radius, 0.3.
    float depth;
};

// The floor is a unit box at the origin (top at y = 0.5) unless said otherwise.
const PushCase kPushCases[] = {
    {"sphere resting into a box top", SphereAt({0, 0.9f, 0}, 0.5f), UnitBoxAt(Vec3(0)), true, {0, 1, 0}, 0.1f},
    {"sphere clear of a box", SphereAt({0, 1.1f, 0}, 0.5f), UnitBoxAt(Vec3(0)), false, {}, 0},
    {"sphere centre inside a box leaves by the nearest face", SphereAt({0.4f, 0, 0}, 0.2f), UnitBoxAt(Vec3(0)), true,
     {1, 0, 0}, 0.3f},
    {"sphere against a box edge", SphereAt({0.8f, 0.8f, 0}, 0.5f), UnitBoxAt(Vec3(0)), true,
     glm::normalize(Vec3(1, 1, 0)), 0.5f - 0.3f * std::sqrt(2.0f)},
    {"lying capsule on a box", MakeCapsule({-1, 0.8f, 0}, {1, 0.8f, 0}, 0.4f), UnitBoxAt(Vec3(0)), true, {0, 1, 0},
     0.1f},
    {"box turned 45 degrees touches a sphere sooner along its corner", SphereAt({0.9f, 0, 0}, 0.3f),
     UnitBoxAt(Vec3(0), {0, 45, 0}), true, {1, 0, 0}, 0.3f - (0.9f - std::sqrt(0.5f))},
    {"box stacked a little into another", UnitBoxAt({0, 0.95f, 0}), UnitBoxAt(Vec3(0)), true, {0, 1, 0}, 0.05f},
    {"boxes apart", UnitBoxAt({0, 1.05f, 0}), UnitBoxAt(Vec3(0)), false, {}, 0},
    {"box pushed out of a sphere", UnitBoxAt({0, 0.9f, 0}), SphereAt({0, 0, 0}, 0.5f), true, {0, 1, 0}, 0.1f},
    {"crossing capsules", MakeCapsule({-1, 0, 0}, {1, 0, 0}, 0.3f), MakeCapsule({0, 0.5f, -1}, {0, 0.5f, 1}, 0.3f),
     true, {0, -1, 0}, 0.1f},
};

TEST(Shapes, PenetrationGivesTheWayOutAndHowFar) {
    for (const PushCase& c : kPushCases) {
        SCOPED_TRACE(c.what);
        Vec3 n, p;
        float depth = 0;
        const bool touching = Penetration(c.a, c.b, n, depth, p);
        EXPECT_EQ(touching, c.touching);
        EXPECT_EQ(Overlaps(c.a, c.b), c.touching);
        if (!touching || !c.touching) continue;
        EXPECT_NEAR(glm::distance(n, c.normal), 0.0f, 1e-3f);
        EXPECT_NEAR(depth, c.depth, 1e-3f);
        // Moving a out by the depth ends the contact.
        WorldShape moved = c.a;
        // The extra 1e-3 parts the shapes clearly, so rounding can't leave them touching.
        const Vec3 push = n * (depth + 1e-3f);
        // The identity rotation is right because each box on the a side of the table is unturned;
        // a turned one would need its rotation carried over.
        moved = moved.isBox() ? MakeBox(moved.center + push, Quat(1, 0, 0, 0), moved.half)
                              : MakeCapsule(moved.p0 + push, moved.p1 + push, moved.radius);
        EXPECT_FALSE(Overlaps(moved, c.b));
    }
}

TEST(Shapes, ClosestPointsLieOnTheSurfaceOrAtThePointInside) {
    // A cube turned a quarter fills the same space, so the answers are those of an unturned one
    // even though the point goes through the rotation.
    const WorldShape box = UnitBoxAt(Vec3(0), {0, 90, 0});
    EXPECT_NEAR(glm::distance(ClosestPoint(box, {3, 0.2f, 0}), Vec3(0.5f, 0.2f, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(ClosestPoint(box, {0.1f, 0.1f, 0.1f}), Vec3(0.1f)), 0.0f, 1e-5f);
    const WorldShape pill = MakeCapsule({0, -1, 0}, {0, 1, 0}, 0.5f);
    // The segment ends at y 1 and the radius adds 0.5.
    EXPECT_NEAR(glm::distance(ClosestPoint(pill, {0, 4, 0}), Vec3(0, 1.5f, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(ClosestPoint(pill, {2, 0, 0}), Vec3(0.5f, 0, 0)), 0.0f, 1e-4f);
}

}  // namespace
