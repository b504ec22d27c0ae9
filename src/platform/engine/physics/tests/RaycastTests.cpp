/*
 * Checks rays, lines, sphere casts and overlaps against shapes whose distances can be worked out
 * by hand. One fixture lays out a fixed scene for a table of rays and a few tests beside it; the
 * other tests build small scenes of their own. New colliders are found by the first query without
 * a sync, but a collider moved after that is found at its new place once a sync, a frame or the
 * automatic sync has read it. The sphere cast is also compared with a plain loop that tests the
 * shape of every collider in turn.
 */
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Shapes.h"

using namespace physicstest;

namespace {

// Shapes laid out so that every case below has one right answer.
class Raycasts : public PhysicsTest {
protected:
    // Along +z from the origin the near faces come at 1.5 (Zone), 2.5 (Hidden), 4.5 (Near) and 9
    // (Far). The other shapes stand well off that line, each with rays of its own, so moving one
    // changes the distances in the table.
    Raycasts() {
        Box("Zone", {0, 0, 2}, Vec3(1), /*trigger=*/true);
        Box("Hidden", {0, 0, 3}, Vec3(1)).gameObject().layer = kIgnoreRaycastLayer;
        Box("Near", {0, 0, 5}, Vec3(1)).gameObject().layer = 8;
        Sphere("Far", {0, 0, 10}, 1);

        // A long box turned a quarter round the vertical: long along z, thin along x.
        auto& turned = Box("Turned", {10, 0, 0}, {4, 1, 1});
        // Turned, the box spans 9.5 to 10.5 in x and -2 to 2 in z. If the rotation were ignored,
        // the two rays at it would meet it at 9.5 and 1 instead of 8 and 2.5.
        turned.transform().SetLocalRotation(EulerDegrees({0, 90, 0}));

        // Scale grows the radius: a 0.5 sphere at scale 4 is 2 across its radius.
        Sphere("Scaled", {0, 10, 0}, 0.5f).transform().SetLocalScale(4);

        // A child box offset from a scaled, rolled parent: the offset turns and grows with it.
        GameObject& parent = Object("Parent", {-10, 0, 0});
        parent.transform().SetLocalScale(2);
        parent.transform().SetLocalRotation(EulerDegrees({0, 0, 90}));
        auto& nested = Object("Nested", Vec3(0), &parent).AddComponent<BoxCollider>();
        // The parent's scale makes the offset 2 and its roll turns it from +x to +y, so the box is
        // centred at (-10, 2, 0). It is 2 across, its top is at y = 3, and a ray from y = 10 meets
        // it after 7.
        nested.center = {1, 0, 0};

        // A capsule lying along z from -2 to 2.
        auto& capsule = Object("Capsule", {20, 0, 0}).AddComponent<CapsuleCollider>();
        capsule.radius = 0.5f;
        capsule.height = 4;
        // Axis 2 is z. The height of 4 includes the round ends, so the straight part runs from
        // -1.5 to 1.5 and the caps reach 2.
        capsule.direction = 2;
    }
};

// One ray and what it should meet. The distance counts in world units from the origin, whatever
// the length of the direction, and is not looked at for a miss.
struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    int mask;
    const char* expected;  // "" for a miss
    float distance;
};

// The cap case works out as follows: at z = 1.9 the ray passes 0.4 from the cap's centre at z =
// 1.5, where a radius of 0.5 leaves a height of sqrt(0.25 - 0.16) = 0.3, so from y = 5 it travels
// 4.7. The direction of length 7 would give about 0.64 instead of 4.5 if it were not normalized.
const RayCase kRayCases[] = {
    {"nearest solid, past a trigger and the ignore-raycast layer", {0, 0, 0}, {0, 0, 1}, kInfinity,
     kDefaultRaycastLayers, "Near", 4.5f},
    {"every layer reaches the ignore-raycast box", {0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, "Hidden", 2.5f},
    {"a mask without layer 8 goes on to the sphere", {0, 0, 0}, {0, 0, 1}, kInfinity,
     kDefaultRaycastLayers & ~(1 << 8), "Far", 9.0f},
    {"too short to reach anything solid", {0, 0, 0}, {0, 0, 1}, 4.0f, kDefaultRaycastLayers, "", 0},
    {"length is measured along a direction that is not unit", {0, 0, 0}, {0, 0, 7}, 4.6f, kDefaultRaycastLayers,
     "Near", 4.5f},
    {"an empty mask hits nothing", {0, 0, 0}, {0, 0, 1}, kInfinity, 0, "", 0},
    {"rotated box: long side", {10, 0, -10}, {0, 0, 1}, kInfinity, kDefaultRaycastLayers, "Turned", 8.0f},
    {"rotated box: thin side", {7, 0, 0}, {1, 0, 0}, kInfinity, kDefaultRaycastLayers, "Turned", 2.5f},
    {"scaled sphere", {0, 0, 0}, {0, 1, 0}, kInfinity, kDefaultRaycastLayers, "Scaled", 8.0f},
    {"child of a scaled, rolled parent", {-10, 10, 0}, {0, -1, 0}, kInfinity, kDefaultRaycastLayers, "Nested",
     7.0f},
    {"capsule end cap", {20, 0, -10}, {0, 0, 1}, kInfinity, kDefaultRaycastLayers, "Capsule", 8.0f},
    {"capsule side", {20, 5, 0}, {0, -1, 0}, kInfinity, kDefaultRaycastLayers, "Capsule", 4.5f},
    {"capsule cap seen from above", {20, 5, 1.9f}, {0, -1, 0}, kInfinity, kDefaultRaycastLayers, "Capsule", 4.7f},
    {"a ray starting inside a box leaves it unhit", {0, 0, 5}, {0, 0, 1}, kInfinity, kDefaultRaycastLayers, "Far",
     4.0f},
    {"pointing away from everything", {0, 0, 0}, {0, 0, -1}, kInfinity, kDefaultRaycastLayers, "", 0},
};

TEST_F(Raycasts, HitTheNearestColliderTheMaskAllows) {
    for (const RayCase& c : kRayCases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = Physics::Raycast(c.origin, c.direction, c.maxDistance, hit, c.mask);
        EXPECT_EQ(got, *c.expected != '\0');
        // Leaves after an expected miss, and also when the result was wrong: the failure is
        // already recorded, and there is no hit to compare.
        if (!got || !*c.expected) continue;
        ASSERT_TRUE(hit.collider);
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The direction has to be normalized here as well, since the distance is in world units
        // and one case passes a direction of length 7.
        const Vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
        EXPECT_NEAR(glm::distance(hit.point, expectedPoint), 0.0f, 1e-3f);
        // The normal faces back toward the ray.
        EXPECT_LT(glm::dot(hit.normal, c.direction), 0.0f);
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    }
}

// The face met is one of the box's own z faces, turned to look along -x. A normal left in the
// box's own space would point along z and fail both checks.
TEST_F(Raycasts, FaceNormalsFollowRotation) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({7, 0, 0}, {1, 0, 0}, kInfinity, hit));
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(hit.normal.y) + std::fabs(hit.normal.z), 0.0f, 1e-4f);
}

// All layers are asked for, so Hidden is included. Zone, which the ray enters first, at 1.5, is
// left out for being a trigger and not for its layer.
TEST_F(Raycasts, AllHitsComeNearestFirstAndSkipTriggers) {
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.collider->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Hidden", "Near", "Far"}));
}

// The ends lie 0.1 on either side of Near's face at 4.5. Hidden, from 2.5 on, is in the way of
// both lines and must be passed over by the default mask.
TEST_F(Raycasts, LinecastStopsAtItsEnd) {
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4.4f}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 4.6f}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
}

// The collider sits on a child and the body on its parent. The hit names the child's collider but
// gives the parent as its object; without a body, as for Wall, the collider's own object is given.
TEST_F(PhysicsTest, HitReportsTheRigidBodysObjectWhereThereIsOne) {
    GameObject& body = Object("Body", {0, 0, 5});
    body.AddComponent<Rigidbody>().isKinematic = true;
    Object("Part", Vec3(0), &body).AddComponent<BoxCollider>();
    Box("Wall", {3, 0, 5}, Vec3(1));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Part");
    EXPECT_EQ(hit.rigidbody.get(), body.GetComponent<Rigidbody>());
    EXPECT_EQ(hit.gameObject(), &body);

    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, kInfinity, hit));
    EXPECT_FALSE(hit.rigidbody);
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
}

TEST_F(PhysicsTest, HitRecordReadsEmptyOnceItsColliderIsDestroyed) {
    auto& box = Box("Crate", {0, 0, 5}, Vec3(1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    // The frame lets the destruction finish. The hit record is kept across it, so its references
    // must turn empty by themselves and gameObject() must cope with having neither a collider nor
    // a body.
    engine.Destroy(&box.gameObject());
    Run(1);
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.gameObject(), nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

// The boxes stand in a row with C last, so reaching it proves that both ways of switching off
// work. No sync is called after any of the switches: they count from the next query on.
TEST_F(PhysicsTest, DisabledAndInactiveCollidersAreNotHit) {
    auto& a = Box("A", {0, 0, 5}, Vec3(1));
    auto& b = Box("B", {0, 0, 8}, Vec3(1));
    Box("C", {0, 0, 11}, Vec3(1));
    a.SetEnabled(false);
    b.gameObject().SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "C");
    a.SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "A");
}

// Every move goes to a different z, so a stale placement gives a wrong distance. The three ways of
// being read are tried in turn: an explicit sync, a frame, and the automatic sync before a query.
TEST_F(PhysicsTest, PlacementsAreReadAtSyncPoints) {
    auto& box = Box("Mover", {0, 0, 5}, Vec3(1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    box.transform().SetLocalPosition({0, 0, 8});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);

    box.transform().SetLocalPosition({0, 0, 3});
    Run(1);  // a frame is a sync point too
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    // From here on no sync is called: the query itself must pick up the move to z = 6, whose face
    // is at 5.5.
    Physics::SetAutoSyncTransforms(true);
    box.transform().SetLocalPosition({0, 0, 6});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
}

TEST_F(PhysicsTest, OverlapSphereFindsWhatAnExplosionReaches) {
    Box("Crate", {3, 0, 0}, Vec3(1));                   // face at 2.5: inside a radius of 3
    Sphere("Barrel", {0, 0, 3.6f}, 0.5f);              // surface at 3.1: outside
    Box("Zone", {-2, 0, 0}, Vec3(1), true);            // a trigger
    Box("Glass", {0, -2, 0}, Vec3(1)).gameObject().layer = 9;

    // Sorts the names, so the checks do not depend on the order in which the overlap returns its
    // colliders.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3)), (std::vector<std::string>{"Crate", "Glass", "Zone"}));
    // The mask drops Glass on layer 9 and the last argument drops the trigger Zone, which leaves
    // Crate.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3, ~(1 << 9), false)), (std::vector<std::string>{"Crate"}));
    // The nearest solid surface is the top of Glass, 1.5 away: a radius of 3 reaches it and one of
    // 1.4 does not.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 3));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1.4f));  // only the trigger is that close
}

// Sphere casts look through the broad phase: over a yard of turned crates, posts and balls, some on
// bodies, every cast finds the collider and distance a test of every collider finds, the turned
// crates' corners included.
TEST_F(PhysicsTest, SphereCastsMatchATestOfEveryCollider) {
    // Keeps the colliders in the order they were made, for the loop that works out the expected
    // hit.
    std::vector<Collider*> all;
    for (int i = 0; i < 60; ++i) {
        // Rows of eight, 2.5 apart, from -9 to 8.5 on both axes; i / 8 is an integer division and
        // gives the row.
        const float x = static_cast<float>(i % 8) * 2.5f - 9, z = static_cast<float>(i / 8) * 2.5f - 9;
        if (i % 3 == 2) {
            all.push_back(&Sphere("Ball" + std::to_string(i), {x, 0.3f * static_cast<float>(i % 4), z}, 0.4f));
        } else {
            BoxCollider& b = Box("Crate" + std::to_string(i), {x, 0, z}, {0.6f + 0.1f * static_cast<float>(i % 5), 1, 0.4f});
            // Balls take the indices with remainder 2, so a crate is pitched by 0 or 10 degrees,
            // while its turn about the vertical differs from crate to crate.
            b.transform().SetLocalRotation(EulerDegrees({10.0f * static_cast<float>(i % 3), 37.0f * static_cast<float>(i), 0}));
            all.push_back(&b);
        }
        // Every fourth shape gets a body, so the casts meet colliders with and without one.
        if (i % 4 == 0) all.back()->gameObject().AddComponent<Rigidbody>().isKinematic = true;
    }
    engine.Frame(1.0 / 60);
    for (int k = 0; k < 200; ++k) {
        const float a = 0.37f * static_cast<float>(k);
        const Vec3 origin(12 * std::cos(a), 0.2f * static_cast<float>(k % 5) - 0.4f, 12 * std::sin(a));
        // The target stays within 4 of the centre on each axis and the origin is at least 12 from
        // it, so their difference is never zero and can be normalized.
        const Vec3 toward(std::sin(1.3f * static_cast<float>(k)) * 4, 0, std::cos(0.7f * static_cast<float>(k)) * 4);
        const Vec3 dir = glm::normalize(toward - origin);
        const float radius = 0.05f + 0.1f * static_cast<float>(k % 6);
        // Starts at the cast's length, the same 30 that is passed to SphereCast below, so both
        // sides leave out what lies farther.
        float best = 30;
        const Collider* expected = nullptr;
        for (const Collider* c : all) {
            float t;
            Vec3 n;
            // Sweeping a sphere is the same as casting a ray at the shape grown by the sphere's
            // radius. Each find shortens the range for the next, and t is read only after RayShape
            // has reported a hit.
            if (phys::RayShape(phys::Inflate(PhysicsWorld::ShapeOf(*c), radius), origin, dir, best, t, n) && t < best) {
                best = t;
                expected = c;
            }
        }
        RaycastHit hit;
        const bool found = Physics::SphereCast(origin, radius, dir, hit, 30);
        // Stops at the first cast where one side hits and the other misses, and gives its index,
        // from which origin, target and radius can be worked out again.
        ASSERT_EQ(found, expected != nullptr) << "cast " << k;
        if (!found) continue;
        EXPECT_EQ(hit.collider, expected) << "cast " << k;
        EXPECT_NEAR(hit.distance, best, 1e-4f) << "cast " << k;
    }
}

TEST_F(PhysicsTest, SphereCastFindsWhatAThinRayMisses) {
    Box("Post", {0.8f, 0, 5}, {0.2f, 4, 0.2f});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.75f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Post");
    EXPECT_LT(hit.distance, 5.0f);
}

}  // namespace
