/*
 * Checks who hears that a trigger was entered or left, and when. The Triggers fixture puts a zone
 * with a journal at the origin; the tests bring visitors to it, run frames and compare what the
 * journals on each side wrote down. Entering is noticed while frames run, but switching a side off
 * reports the exit within the call itself. Layer pairs and single collider pairs can be silenced,
 * and the last test changes the scene from inside a callback.
 */
#include "PhysicsFixture.h"

using namespace physicstest;

namespace {

// A zone at the origin and a visitor that walks in from far away.
class Triggers : public PhysicsTest {
protected:
    // The zone spans -1 to 1 on each axis and has no body, so a visitor must bring one to be
    // reported.
    Triggers() {
        zone = &Box("Zone", {0, 0, 0}, Vec3(2), /*trigger=*/true);
        zoneJournal = &zone->gameObject().AddComponent<Journal>();
    }

    // A body whose rigid body sits on a parent and whose collider is a child, as on a ragdoll part.
    Collider& RigidVisitor(const std::string& name, Vec3 at) {
        // The body is kinematic, so it stays where a test puts it. Both journal pointers are
        // overwritten on each call: after a second visitor they would show the second one's
        // events.
        GameObject& holder = Object(name + "Body", at);
        holder.AddComponent<Rigidbody>().isKinematic = true;
        holderJournal = &holder.AddComponent<Journal>();
        GameObject& part = Object(name, Vec3(0), &holder);
        visitorJournal = &part.AddComponent<Journal>();
        return part.AddComponent<SphereCollider>();
    }

    // Moves the object that carries the body, and the collider's child object follows. Moving the
    // child alone would pull it away from its body.
    void MoveTo(Collider& c, Vec3 at) { c.bodyObject().transform().SetPosition(at); }

    BoxCollider* zone = nullptr;
    // Not owned: the journals belong to their objects and go when those are destroyed. The
    // holder's and visitor's stay null until RigidVisitor runs.
    Journal* zoneJournal = nullptr;
    Journal* holderJournal = nullptr;
    Journal* visitorJournal = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(Triggers, EnterOnceAndExitOnceOnBothSides) {
    Collider& visitor = RigidVisitor("Ball", {10, 0, 0});
    // Frames spent outside first, so the enter below can come only from the move.
    Run(3);
    EXPECT_TRUE(zoneJournal->events.empty());

    MoveTo(visitor, {0.5f, 0, 0});
    Run(5);  // staying inside reports nothing more
    EXPECT_EQ(zoneJournal->events, (Events{"enter:Ball"}));
    EXPECT_EQ(visitorJournal->events, (Events{"enter:Zone"}));
    // The body's object hears the same events as the collider's own. The zone is told of Ball, the
    // collider's object, not of BallBody.
    EXPECT_EQ(holderJournal->events, (Events{"enter:Zone"}));

    MoveTo(visitor, {10, 0, 0});
    Run(5);
    EXPECT_EQ(zoneJournal->events, (Events{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(visitorJournal->events, (Events{"enter:Zone", "exit:Zone"}));
    EXPECT_EQ(holderJournal->events, (Events{"enter:Zone", "exit:Zone"}));
}

// Only a pair with a trigger and a body on it reports.
struct PairCase {
    const char* what;
    bool visitorIsTrigger;
    enum { Static, Rigid, Controller } visitorBody;
    // Either side may supply the body; the last row puts it on the zone.
    bool zoneHasBody;
    bool reports;
};

const PairCase kPairCases[] = {
    {"static solid in a static zone", false, PairCase::Static, false, false},
    {"rigid body in a static zone", false, PairCase::Rigid, false, true},
    {"character controller in a static zone", false, PairCase::Controller, false, true},
    {"two static triggers", true, PairCase::Static, false, false},
    {"static trigger meets a moving trigger", true, PairCase::Rigid, false, true},
    {"a body's zone sweeps over a static solid", false, PairCase::Static, true, true},
};

TEST_F(Triggers, OnlyPairsWithATriggerAndABodyReport) {
    int n = 0;
    for (const PairCase& c : kPairCases) {
        SCOPED_TRACE(c.what);
        // Earlier pairs stay in the scene, so each case gets its own place: z 100, 200 and so on,
        // far from one another and from the fixture's zone at the origin.
        const Vec3 at{0, 0, 100.0f * static_cast<float>(++n)};
        auto& z = Box("Z", at, Vec3(2), true);
        if (c.zoneHasBody) z.gameObject().AddComponent<Rigidbody>().isKinematic = true;
        auto& zj = z.gameObject().AddComponent<Journal>();
        GameObject& v = Object("V", at);
        if (c.visitorBody == PairCase::Controller) {
            // A controller serves as both collider and body, so no sphere is added and
            // visitorIsTrigger isn't used.
            v.AddComponent<CharacterController>();
        } else {
            if (c.visitorBody == PairCase::Rigid) v.AddComponent<Rigidbody>().isKinematic = true;
            v.AddComponent<SphereCollider>().isTrigger = c.visitorIsTrigger;
        }
        auto& vj = v.AddComponent<Journal>();
        Run(2);
        // Both objects hear the enter or neither does. Nothing leaves during the two frames, so
        // one event is the most to expect.
        EXPECT_EQ(zj.events.size(), c.reports ? 1u : 0u);
        EXPECT_EQ(vj.events.size(), c.reports ? 1u : 0u);
    }
}

TEST_F(Triggers, DisablingOrDestroyingASideInsideReportsTheExit) {
    Collider& visitor = RigidVisitor("Ball", {0, 0, 0});
    Run(2);
    ASSERT_EQ(zoneJournal->events, (Events{"enter:Ball"}));

    visitor.SetEnabled(false);  // exit at once, before any further step
    EXPECT_EQ(zoneJournal->events, (Events{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(visitorJournal->events, (Events{"enter:Zone", "exit:Zone"}));

    // Still inside when it comes back, so this counts as a fresh enter.
    visitor.SetEnabled(true);
    Run(2);
    EXPECT_EQ(zoneJournal->events.back(), "enter:Ball");

    // The visitor's journals go with this object and can't be read afterwards; the zone's is the
    // one left to check.
    engine.Destroy(&visitor.bodyObject());
    Run(1);
    EXPECT_EQ(zoneJournal->events, (Events{"enter:Ball", "exit:Ball", "enter:Ball", "exit:Ball"}));
    // The pair must be forgotten after its exit, or further frames would report it again.
    Run(3);
    EXPECT_EQ(zoneJournal->events.size(), 4u);
}

TEST_F(Triggers, DeactivatingTheZoneObjectReportsTheExitToTheVisitor) {
    RigidVisitor("Ball", {0, 0, 0});
    Run(2);
    zone->gameObject().SetActive(false);
    // No frame runs after the deactivation, so the exit has to arrive during SetActive.
    EXPECT_EQ(visitorJournal->events, (Events{"enter:Zone", "exit:Zone"}));
}

TEST_F(Triggers, NoStepsAndNoReportsWhileTimeStands) {
    Collider& visitor = RigidVisitor("Ball", {10, 0, 0});
    Run(1);
    Time::SetTimeScale(0);
    MoveTo(visitor, {0, 0, 0});
    Run(5);
    EXPECT_TRUE(zoneJournal->events.empty());
    // The visitor has been inside since the move, and the first frame with time running reports
    // it.
    Time::SetTimeScale(1);
    Run(1);
    EXPECT_EQ(zoneJournal->events, (Events{"enter:Ball"}));
}

TEST_F(Triggers, ASwitchedOffLayerPairReportsNothing) {
    zone->gameObject().layer = 8;
    // The layer goes on the collider's child object while the body's object keeps its own, so it
    // is the collider's layer that decides.
    Collider& visitor = RigidVisitor("Ball", {10, 0, 0});
    visitor.gameObject().layer = 9;
    // Order doesn't matter: the pair is set as (9, 8), read as (8, 9) and later cleared as (8, 9).
    Physics::IgnoreLayerCollision(9, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));

    MoveTo(visitor, {0, 0, 0});
    Run(3);
    EXPECT_TRUE(zoneJournal->events.empty());
    EXPECT_TRUE(visitorJournal->events.empty());

    // Ray casts go by their mask alone.
    Box("Target", {0, 0, 20}, Vec3(1)).gameObject().layer = 9;
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 15}, {0, 0, 1}, kInfinity, hit, 1 << 9));

    // Switching the pair back on lets the body in.
    Physics::IgnoreLayerCollision(8, 9, false);
    // The body hasn't moved since it was placed, so lifting the ban is enough to report the enter.
    Run(1);
    EXPECT_EQ(zoneJournal->events, (Events{"enter:Ball"}));
}

TEST_F(PhysicsTest, TheLayerMatrixBelongsToTheRunningEngine) {
    Physics::IgnoreLayerCollision(11, 13);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(13, 11));
    {
        // While it lives, the static Physics calls answer for this engine, which starts with no
        // pair switched off. The outer one's matrix must be back when the block ends.
        Engine fresh;
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(13, 11));
    }
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(13, 11));
}

TEST_F(Triggers, IgnoreCollisionSilencesOnePairOnly) {
    Collider& a = RigidVisitor("A", {0, 0, 0});
    // Its body and collider share one object, and it overlaps the same zone as A, so B is the
    // proof that the ban covers one pair.
    GameObject& b = Object("B", {0.5f, 0, 0});
    b.AddComponent<Rigidbody>().isKinematic = true;
    b.AddComponent<SphereCollider>();
    Physics::IgnoreCollision(*zone, a);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a, *zone));
    Run(2);
    EXPECT_EQ(zoneJournal->events, (Events{"enter:B"}));

    // Switching a pair off while inside reads as leaving.
    Physics::IgnoreCollision(*zone, *b.GetComponent<SphereCollider>());
    Run(1);
    EXPECT_EQ(zoneJournal->events, (Events{"enter:B", "exit:B"}));
}

TEST_F(Triggers, CallbacksMayDestroyAndDisableWhatTheyTouch) {
    // A zone that switches visitors off when they enter, as a pick-up does.
    struct Eater : Component {
        // Deactivating the visitor here ends the pair while its enter is still being handed out,
        // so the exit is reported from within the enter.
        void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
    };
    zone->gameObject().AddComponent<Eater>();
    Collider& a = RigidVisitor("A", {0, 0, 0});
    Run(2);
    // Deactivated rather than destroyed, so the reference can still be read.
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(zoneJournal->events, (Events{"enter:A", "exit:A"}));
    // The visitor never heard the enter, so it is owed no exit either.
    EXPECT_TRUE(visitorJournal->events.empty());
    Run(2);
    EXPECT_EQ(zoneJournal->events.size(), 2u);
}

}  // namespace
