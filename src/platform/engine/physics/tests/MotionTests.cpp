/*
 * Drives character controllers and rigid bodies through a real engine and checks where they end up
 * against positions worked out from the sizes of the shapes. The controller tests share one room
 * and either call Move directly, whose result can be read at once, or go through Walk, which
 * follows each Move with a frame. A test that places the player through its transform calls
 * SyncTransforms before the next Move, so that physics starts from the new spot. The rigid body
 * tests start from an empty scene and mostly let Run's steps of 0.02 s do the moving, so 50 frames
 * are one second.
 */
#include "PhysicsFixture.h"

using namespace physicstest;

namespace {

// A floor whose top is y = 0 and a wall whose near face is x = 5.
class Walls : public PhysicsTest {
protected:
    // The base fixture has already made the scene, so shapes can be placed here. The tests add
    // their obstacles to this room, and their expected numbers rest on the wall's face at x = 5
    // and the player starting at x = 0.
    Walls() {
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Box("Wall", {5.5f, 2, 0}, {1, 4, 40});
        player = &Object("Player", {0, 1, 0});
        controller = &player->AddComponent<CharacterController>();  // radius 0.5, height 2: feet at y = 0
    }

    // Walks by delta per frame, with a little gravity so the floor is felt.
    int Walk(Vec3 delta, int frames) {
        // Holds the flags of the latest Move alone: a contact met earlier in the walk and lost
        // again does not show in the result. With no frames the result is 0.
        int flags = 0;
        for (int i = 0; i < frames; ++i) {
            // The downward 0.05 presses the feet onto the floor, so a level walk still meets the
            // ground and isGrounded can be checked after it.
            flags = controller->Move(delta + Vec3(0, -0.05f, 0));
            Run(1);
        }
        return flags;
    }

    // Made through the engine and set in the constructor; the tests use both pointers but do not
    // delete them.
    GameObject* player = nullptr;
    CharacterController* controller = nullptr;
};

// Forty moves of 0.2 would carry the centre to x = 8, well beyond the wall, so ending at 4.5 shows
// that the wall held for the rest of the walk.
TEST_F(Walls, ControllerStopsAtAWall) {
    const int flags = Walk({0.2f, 0, 0}, 40);
    const Vec3 p = player->transform().position();
    EXPECT_NEAR(p.x, 4.5f, 0.02f);  // touching: the face minus the radius
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_TRUE(flags & kCollidedSides);
    EXPECT_TRUE(controller->isGrounded());
}

// Unhindered, z would reach 40 * 0.2 = 8. The x part is stopped at the wall while z may lose at
// most half a unit, so a controller that dropped the whole move on contact would fail.
TEST_F(Walls, ControllerSlidesAlongAWall) {
    Walk({0.2f, 0, 0.2f}, 40);
    const Vec3 p = player->transform().position();
    EXPECT_NEAR(p.x, 4.5f, 0.02f);
    EXPECT_GT(p.z, 7.5f);  // most of the sideways part of the walk survives
}

// Calls Move without running frames, so flags, grounded state and position must all be up to date
// when Move returns.
TEST_F(Walls, ControllerIsGroundedOnTheFloorAndNotInTheAir) {
    EXPECT_TRUE(controller->Move({0, -0.1f, 0}) & kCollidedBelow);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(player->transform().position().y, 1.0f, 0.01f);

    player->transform().SetPosition({0, 5, 0});
    Physics::SyncTransforms();
    // Compared for equality, not masked: in mid-air no contact bit at all may be set. The full 0.1
    // is travelled, from 5 to 4.9.
    EXPECT_EQ(controller->Move({0, -0.1f, 0}), kCollisionNone);
    EXPECT_FALSE(controller->isGrounded());
    EXPECT_NEAR(player->transform().position().y, 4.9f, 1e-4f);
}

// The move's end at x = 6 is far beyond the sheet, which spans 1.975 to 2.025, so testing the end
// position alone would miss it. The path between has to be swept.
TEST_F(Walls, ControllerDoesNotTunnelThroughAThinWallInOneLongMove) {
    Box("Sheet", {2, 1, 0}, {0.05f, 2, 4});
    controller->Move({6, 0, 0});
    EXPECT_LT(player->transform().position().x, 2.0f);
}

TEST_F(Walls, ControllerHitsItsHeadOnACeiling) {
    Box("Ceiling", {0, 3, 0}, {4, 1, 4});  // underside at y = 2.5, the head is at 2
    const int flags = controller->Move({0, 1, 0});
    EXPECT_TRUE(flags & kCollidedAbove);
    // The head has half a unit of room, so of the one unit asked for the centre rises from 1 to
    // 1.5.
    EXPECT_NEAR(player->transform().position().y, 1.5f, 0.02f);
}

// One obstacle for the stepping test: its height above the floor, and whether the player should
// end up on top of it or in front of it.
struct LedgeCase {
    const char* what;
    float height;
    bool climbs;
};

const LedgeCase kLedges[] = {
    {"a kerb lower than the step offset", 0.2f, true},
    {"a crate taller than the step offset", 0.6f, false},
};

// Both ledges begin at x = 1.5 and the walk asks for 3 units. On the low one the player passes x =
// 2 and stands 0.2 higher, at y = 1.2; the tall one holds it at 1.5 minus its radius, x = 1. The
// two heights must stay on either side of the controller's step offset.
TEST_F(Walls, ControllerStepsOntoLowLedgesOnly) {
    float z = 10;
    for (const LedgeCase& c : kLedges) {
        SCOPED_TRACE(c.what);
        Box("Ledge", {2.5f, c.height * 0.5f, z}, {2, c.height, 2});
        player->transform().SetPosition({0, 1, z});
        Physics::SyncTransforms();
        Walk({0.1f, 0, 0}, 30);
        const Vec3 p = player->transform().position();
        if (c.climbs) {
            EXPECT_GT(p.x, 2.0f);
            EXPECT_NEAR(p.y, 1.0f + c.height, 0.05f);
        } else {
            EXPECT_NEAR(p.x, 1.0f, 0.02f);
        }
        // Each ledge is 2 deep, so rows 10 apart keep the first one out of the second walk.
        z += 10;
    }
}

// Twelve moves of 0.2 lead to x = 2.4, inside an obstacle spanning 1.5 to 2.5; a blocked player
// would stop at x = 1. The first half ignores a pair of layers, the second a single pair of
// colliders.
TEST_F(Walls, SwitchedOffLayersAndPairsLetTheControllerThrough) {
    Box("Ghost", {2, 1, 0}, {1, 2, 4}).gameObject().layer = 12;
    player->layer = 11;
    Physics::IgnoreLayerCollision(11, 12);
    Walk({0.2f, 0, 0}, 12);
    EXPECT_GT(player->transform().position().x, 2.0f);

    // The door is not put on layer 12, so the layer rule above does not cover it and only
    // IgnoreCollision can let the player in.
    auto& door = Box("Door", {2, 1, 10}, {1, 2, 4});
    player->transform().SetPosition({0, 1, 10});
    Physics::IgnoreCollision(*controller, door);
    Physics::SyncTransforms();
    Walk({0.2f, 0, 0}, 12);
    EXPECT_GT(player->transform().position().x, 2.0f);
}

// ---- rigid bodies --------------------------------------------------------------------------------

struct FallCase {
    const char* what;
    ShapeKind shape;
    float restHeight;  // centre above the floor when resting
};

const FallCase kFalls[] = {
    {"a sphere", ShapeKind::Sphere, 0.25f},
    {"a box", ShapeKind::Box, 0.25f},
    {"an upright capsule", ShapeKind::Capsule, 0.5f},
};

// Drops the shapes one after another, 5 units apart, onto one shared floor. Those already down
// keep resting while later ones fall, so the floor's journal also shows that a lasting contact is
// not reported again.
TEST_F(PhysicsTest, ADynamicBodyFallsAndRestsOnTheFloor) {
    auto& floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    auto& floorJournal = floor.gameObject().AddComponent<Journal>();
    float x = -10;
    for (const FallCase& c : kFalls) {
        SCOPED_TRACE(c.what);
        GameObject& g = Object(c.what, {x, 3, 0});
        x += 5;
        auto& rb = g.AddComponent<Rigidbody>();
        auto& journal = g.AddComponent<Journal>();
        switch (c.shape) {
            case ShapeKind::Sphere: g.AddComponent<SphereCollider>().radius = 0.25f; break;
            case ShapeKind::Box: g.AddComponent<BoxCollider>().size = Vec3(0.5f); break;
            case ShapeKind::Capsule: {
                auto& cap = g.AddComponent<CapsuleCollider>();
                cap.radius = 0.25f;
                cap.height = 1;
                break;
            }
        }
        // Split in two so that the body is seen moving before it is seen at rest; otherwise one
        // that never fell properly could only be judged by its end position.
        Run(10);
        EXPECT_LT(g.transform().position().y, 2.9f);  // falling
        Run(140);
        EXPECT_NEAR(g.transform().position().y, c.restHeight, 0.03f);
        EXPECT_NEAR(glm::length(rb.velocity), 0.0f, 0.1f);
        EXPECT_EQ(journal.events, (std::vector<std::string>{"hit:Floor"}));
        EXPECT_NEAR(journal.lastNormal.y, 1.0f, 1e-3f);  // out of the floor, toward the body
        EXPECT_EQ(floorJournal.events.back(), std::string("hit:") + c.what);
        EXPECT_NEAR(floorJournal.lastNormal.y, -1.0f, 1e-3f);
    }
    // One hit per body, although the first has by now lain there through the falls of the two
    // after it.
    EXPECT_EQ(floorJournal.events.size(), 3u);
}

TEST_F(PhysicsTest, ARestingBodyFallsAgainWhenItsSupportGoes) {
    auto& shelf = Box("Shelf", {0, 1, 0}, {2, 0.2f, 2});
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject& jar = Object("Jar", {0, 2, 0});
    jar.AddComponent<Rigidbody>();
    jar.AddComponent<SphereCollider>().radius = 0.25f;
    Run(100);  // long enough to settle and sleep
    // The shelf's top is at 1.1, and the jar's radius of 0.25 puts its centre at 1.35.
    ASSERT_NEAR(jar.transform().position().y, 1.35f, 0.03f);
    // Nothing touches the jar itself here. Losing what it rests on must be enough to set it moving
    // again.
    shelf.gameObject().SetActive(false);
    Run(100);
    EXPECT_NEAR(jar.transform().position().y, 0.25f, 0.03f);

    // Lifted by hand while asleep, it falls back down.
    jar.transform().SetPosition({5, 3, 0});
    Run(100);
    EXPECT_NEAR(jar.transform().position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, RagdollPartsFallTogetherAndSettle) {
    // Hips with a leg below them, each its own body, as a character's ragdoll once it goes limp.
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject& hips = Object("Hips", {0, 3, 0});
    hips.AddComponent<Rigidbody>();
    hips.AddComponent<SphereCollider>().radius = 0.2f;
    GameObject& leg = Object("Leg", {0.5f, -0.5f, 0}, &hips);
    auto& legBody = leg.AddComponent<Rigidbody>();
    leg.AddComponent<SphereCollider>().radius = 0.2f;
    // VelocityChange sets the spin without regard to the body's mass. Only the leg gets it, so the
    // rotation checks below can tell the two bodies apart.
    legBody.AddTorque({0, 0, 2}, ForceMode::VelocityChange);  // it tumbles as it goes

    Run(20);
    // Both drop alike: a child body is not dragged along by its parent's fall on top of its own.
    const float hipsDrop = 3 - hips.transform().position().y;
    // The leg starts at 3 - 0.5 = 2.5 in world space. If it also inherited the hips' fall, its
    // drop would be about double theirs.
    const float legDrop = 2.5f - leg.transform().position().y;
    EXPECT_GT(hipsDrop, 0.5f);
    EXPECT_NEAR(legDrop, hipsDrop, 0.01f);
    EXPECT_NE(leg.transform().rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(hips.transform().rotation(), Quat(1, 0, 0, 0));

    Run(200);
    EXPECT_NEAR(hips.transform().position().y, 0.2f, 0.03f);
    EXPECT_NEAR(leg.transform().position().y, 0.2f, 0.03f);
}

TEST_F(PhysicsTest, KinematicAndPausedBodiesStayPut) {
    GameObject& k = Object("Kinematic", {0, 3, 0});
    k.AddComponent<Rigidbody>().isKinematic = true;
    k.AddComponent<SphereCollider>();
    GameObject& d = Object("Dynamic", {5, 3, 0});
    d.AddComponent<Rigidbody>();
    d.AddComponent<SphereCollider>();
    // With time stopped, ten frames must leave the dynamic body at exactly 3, hence the equality
    // check. The scale goes back to 1 before the second half, where the same body has to fall
    // while the kinematic one stays.
    Time::SetTimeScale(0);
    Run(10);
    EXPECT_EQ(d.transform().position().y, 3.0f);
    Time::SetTimeScale(1);
    Run(10);
    EXPECT_EQ(k.transform().position().y, 3.0f);
    EXPECT_LT(d.transform().position().y, 3.0f);
}

TEST_F(PhysicsTest, AThrownBodyFliesAndStopsAtAWall) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Box("Wall", {5.5f, 2, 0}, {1, 4, 40});
    GameObject& grenade = Object("Grenade", {0, 1, 0});
    auto& rb = grenade.AddComponent<Rigidbody>();
    grenade.AddComponent<SphereCollider>().radius = 0.1f;
    rb.AddForce({8, 3, 0}, ForceMode::Impulse);
    Run(150);
    const Vec3 p = grenade.transform().position();
    // The wall's face at 5 minus the radius of 0.1, with a little slack. The lower bound of 2
    // below shows that it did fly toward the wall.
    EXPECT_LE(p.x, 4.9f + 1e-3f);
    EXPECT_GT(p.x, 2.0f);
    EXPECT_NEAR(p.y, 0.1f, 0.03f);
}

// Free steps would end at x = 0.8, 1.6, 2.4 and 3.2. The sheet spans 2.975 to 3.025, so the pellet
// touches it at neither 2.4 nor 3.2, and only a sweep between the two finds it.
TEST_F(PhysicsTest, AFastSmallBodyDoesNotPassThroughAThinSheet) {
    auto& sheet = Box("Sheet", {3, 0, 0}, {0.05f, 4, 4});
    auto& sheetJournal = sheet.gameObject().AddComponent<Journal>();
    GameObject& pellet = Object("Pellet", Vec3(0));
    auto& rb = pellet.AddComponent<Rigidbody>();
    rb.useGravity = false;
    pellet.AddComponent<SphereCollider>().radius = 0.05f;
    rb.velocity = {40, 0, 0};  // 0.8 units a step, sixteen times its radius
    Run(10);
    EXPECT_LT(pellet.transform().position().x, 3.0f);
    EXPECT_EQ(sheetJournal.events, (std::vector<std::string>{"hit:Pellet"}));
}

TEST_F(PhysicsTest, ExplosionForcePushesAwayAndFadesWithDistance) {
    GameObject& nearG = Object("Near", {1, 0, 0});
    auto& nearRb = nearG.AddComponent<Rigidbody>();
    GameObject& farG = Object("Far", {4, 0, 0});
    auto& farRb = farG.AddComponent<Rigidbody>();
    GameObject& outG = Object("Out", {-6, 0, 0});
    auto& outRb = outG.AddComponent<Rigidbody>();
    // The blast sits at the origin with radius 5, so bodies at distance 1 and 4 are pushed and the
    // one at 6 is not. No frame is run: the impulse shows in velocity at once, and gravity has had
    // no step to add to it.
    for (Rigidbody* rb : {&nearRb, &farRb, &outRb}) rb->AddExplosionForce(10, Vec3(0), 5, 0, ForceMode::Impulse);
    EXPECT_GT(nearRb.velocity.x, farRb.velocity.x);
    EXPECT_GT(farRb.velocity.x, 0.0f);
    EXPECT_EQ(outRb.velocity, Vec3(0));
}

}  // namespace

namespace {

// One slope for the ramp test; the angles must lie on either side of the controller's slope limit.
struct RampCase {
    const char* what;
    float degrees;
    bool climbs;
};

const RampCase kRamps[] = {
    {"a gentle ramp", 20, true},
    {"a ramp steeper than the slope limit", 60, false},
};

// The walk asks for 5 units along x. On the 20 degree ramp a height of 1.8 needs about 0.8 / tan
// 20 = 2.2 units beyond its foot, well within reach; on the steep one the player may gain no more
// than 0.3.
TEST_F(Walls, ControllerWalksUpGentleRampsOnly) {
    float z = -10;
    for (const RampCase& c : kRamps) {
        SCOPED_TRACE(c.what);
        // A long slab tilted about z, rising toward +x from the floor at x = 1.
        auto& ramp = Box("Ramp", Vec3(0), {8, 0.2f, 2});
        const float a = glm::radians(c.degrees);
        ramp.transform().SetLocalRotation(EulerDegrees({0, 0, c.degrees}));
        // Puts the middle of the slab's low end at x = 1, y = -0.1 for any angle, by going half
        // its length of 8 up the slope. Its top edge then lies just under the floor, so there is
        // no lip to step over.
        ramp.transform().SetLocalPosition({1 + 4 * std::cos(a), 4 * std::sin(a) - 0.1f, z});
        player->transform().SetPosition({0, 1, z});
        Physics::SyncTransforms();
        Walk({0.05f, 0, 0}, 100);
        const Vec3 p = player->transform().position();
        if (c.climbs)
            EXPECT_GT(p.y, 1.8f);
        else
            EXPECT_LT(p.y, 1.3f);
        z -= 10;
    }
}

}  // namespace
