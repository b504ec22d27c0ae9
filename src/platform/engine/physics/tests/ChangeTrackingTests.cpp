// The physics world keeps each collider's shape until its placement, settings or hierarchy change.
// Whatever changes in the middle of a frame (a hand move, a new parent, a parent that moves, an
// object switched on, a collider resized) must be seen by the very next ray cast, and by the next
// fixed step's trigger check.
#include <functional>
#include <ostream>
#include <string>

#include "platform/engine/physics/tests/PhysicsFixture.h"

namespace physicstest {
namespace {

// Runs one change in its Update, then casts along +z in its LateUpdate of the same frame.
struct MidFrame : Component {
    std::function<void()> change;
    bool changed = false;
    bool hit = false;
    float distance = -1;
    std::string struck;
    void Update() override {
        if (changed || !change) return;
        change();
        changed = true;
    }
    void LateUpdate() override {
        if (!changed) return;
        RaycastHit h;
        hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, h);
        distance = hit ? h.distance : -1;
        struck = hit ? h.collider->gameObject().name() : "";
    }
};

GameObject& Make(Engine& e, const std::string& name, Vec3 position, GameObject* parent = nullptr) {
    GameObject& g = e.CreateObject(name, parent);
    g.transform().SetLocalPosition(position);
    return g;
}

// A kinematic body with a 1-unit box: it blocks rays and visits trigger zones.
GameObject& Visitor(Engine& e, Vec3 position, GameObject* parent = nullptr) {
    GameObject& g = Make(e, "Visitor", position, parent);
    g.AddComponent<BoxCollider>().size = Vec3(1);
    g.AddComponent<Rigidbody>().isKinematic = true;
    return g;
}

struct Case {
    const char* name;
    // Builds the visitor out of reach (and out of the zone) and returns the change that brings it
    // to z = 5, into the zone.
    std::function<std::function<void()>(Engine&)> arrange;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ChangeTracking : public PhysicsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ChangeTracking, TheNextRayAndTheNextTriggerCheckSeeIt) {
    auto& zone = Box("Zone", {0, 0, 5}, Vec3(2), true);
    auto& journal = zone.gameObject().AddComponent<Journal>();
    auto& probe = Object("Probe").AddComponent<MidFrame>();
    std::function<void()> change = GetParam().arrange(engine);
    Run(3);  // settled out of reach: the world has made its shapes and fitted its tree
    ASSERT_TRUE(journal.events.empty());

    probe.change = change;
    Run(1);
    ASSERT_TRUE(probe.changed);
    EXPECT_TRUE(probe.hit);
    EXPECT_EQ(probe.struck, "Visitor");
    EXPECT_NEAR(probe.distance, 4.5f, 1e-4f);
    Run(1);
    EXPECT_EQ(journal.events, std::vector<std::string>{"enter:Visitor"});
}

const Case kCases[] = {
    {"MovedByHand",
     [](Engine& e) {
         GameObject* v = &Visitor(e, {0, 0, 30});
         return std::function<void()>([v] { v->transform().SetPosition({0, 0, 5}); });
     }},
    {"ParentMoved",
     [](Engine& e) {
         GameObject* parent = &Make(e, "Parent", {0, 0, 30});
         Visitor(e, {0, 0, 0}, parent);
         return std::function<void()>([parent] { parent->transform().SetLocalPosition({0, 0, 5}); });
     }},
    {"Reparented",
     [](Engine& e) {
         GameObject* there = &Make(e, "There", {0, 0, 5});
         GameObject* v = &Visitor(e, {0, 0, 0}, &Make(e, "Away", {0, 0, 30}));
         return std::function<void()>([v, there] { v->SetParent(there, false); });
     }},
    {"SwitchedOn",
     [](Engine& e) {
         GameObject* v = &Visitor(e, {0, 0, 5});
         v->SetActive(false);
         return std::function<void()>([v] { v->SetActive(true); });
     }},
    {"Resized",
     [](Engine& e) {
         // A sliver far behind the zone grows until its near face stands where a unit box at 5 would.
         GameObject* v = &Visitor(e, {0, 0, 5});
         auto* box = v->GetComponent<BoxCollider>();
         box->size = Vec3(1, 1, 0.001f);
         box->center = Vec3(0, 0, 25);
         return std::function<void()>([box] {
             box->size = Vec3(1);
             box->center = Vec3(0);
         });
     }},
};

INSTANTIATE_TEST_SUITE_P(Physics, ChangeTracking, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Sizes, layers and trigger switches are plain fields a script sets: the next ray must see each
// change, whichever kind of collider it is on, and a ray after a change back must see that too.
struct FieldCase {
    const char* name;
    // Builds the collider (named "Visitor") and returns the change; the ray along +z from the
    // origin then strikes it at the given distance, or misses it when that is negative.
    std::function<std::function<void()>(Engine&)> arrange;
    float before;
    float after;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class FieldTracking : public PhysicsTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldTracking, TheNextRaySeesTheField) {
    auto& probe = Object("Probe").AddComponent<MidFrame>();
    std::function<void()> change = GetParam().arrange(engine);
    Run(3);
    RaycastHit h;
    const bool before = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, h);
    ASSERT_EQ(before, GetParam().before >= 0);
    if (before) EXPECT_NEAR(h.distance, GetParam().before, 1e-4f);

    probe.change = change;
    Run(1);
    ASSERT_TRUE(probe.changed);
    ASSERT_EQ(probe.hit, GetParam().after >= 0);
    if (probe.hit) {
        EXPECT_EQ(probe.struck, "Visitor");
        EXPECT_NEAR(probe.distance, GetParam().after, 1e-4f);
    }
    // A frame later, with fixed steps between, the world still agrees.
    Run(1);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, h), GetParam().after >= 0);
}

const FieldCase kFieldCases[] = {
    {"LayerToOneRaysIgnore",
     [](Engine& e) {
         GameObject* v = &Make(e, "Visitor", {0, 0, 5});
         v->AddComponent<BoxCollider>();
         return std::function<void()>([v] { v->layer = kIgnoreRaycastLayer; });
     },
     4.5f, -1},
    {"LayerBackToDefault",
     [](Engine& e) {
         GameObject* v = &Make(e, "Visitor", {0, 0, 5});
         v->layer = kIgnoreRaycastLayer;
         v->AddComponent<BoxCollider>();
         return std::function<void()>([v] { v->layer = 0; });
     },
     -1, 4.5f},
    {"TriggerSwitchedOn",
     [](Engine& e) {
         auto* box = &Make(e, "Visitor", {0, 0, 5}).AddComponent<BoxCollider>();
         return std::function<void()>([box] { box->isTrigger = true; });
     },
     4.5f, -1},
    {"TriggerSwitchedOff",
     [](Engine& e) {
         auto* box = &Make(e, "Visitor", {0, 0, 5}).AddComponent<BoxCollider>();
         box->isTrigger = true;
         return std::function<void()>([box] { box->isTrigger = false; });
     },
     -1, 4.5f},
    {"SphereGrown",
     [](Engine& e) {
         auto* ball = &Make(e, "Visitor", {0, 0, 6}).AddComponent<SphereCollider>();
         ball->radius = 0.5f;
         return std::function<void()>([ball] { ball->radius = 1.5f; });
     },
     5.5f, 4.5f},
    {"CapsuleTurnedAlongTheRay",
     [](Engine& e) {
         auto* cap = &Make(e, "Visitor", {0, 0, 6}).AddComponent<CapsuleCollider>();
         cap->radius = 0.5f;
         cap->height = 3;
         return std::function<void()>([cap] { cap->direction = 2; });
     },
     5.5f, 4.5f},
    {"CapsuleLengthened",
     [](Engine& e) {
         auto* cap = &Make(e, "Visitor", {0, 0, 6}).AddComponent<CapsuleCollider>();
         cap->radius = 0.5f;
         cap->height = 1;
         cap->direction = 2;
         return std::function<void()>([cap] { cap->height = 3; });
     },
     5.5f, 4.5f},
    {"ControllerWidened",
     [](Engine& e) {
         auto* cc = &Make(e, "Visitor", {0, 0, 6}).AddComponent<CharacterController>();
         cc->radius = 0.5f;
         cc->height = 2;
         return std::function<void()>([cc] { cc->radius = 1.5f; });
     },
     5.5f, 4.5f},
    {"CentreMovedOnly",
     [](Engine& e) {
         auto* ball = &Make(e, "Visitor", {0, 0, 6}).AddComponent<SphereCollider>();
         return std::function<void()>([ball] { ball->center = Vec3(0, 0, -1); });
     },
     5.5f, 4.5f},
};

INSTANTIATE_TEST_SUITE_P(Physics, FieldTracking, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AnUnchangedTransformKeepsItsVersionAndAChangedOneMovesItsChildren) {
    GameObject& parent = Object("Parent", {1, 0, 0});
    GameObject& child = Object("Child", {0, 0, 2}, &parent);
    const auto parentVersion = parent.transform().version();
    const auto childVersion = child.transform().version();
    parent.transform().SetLocalPosition({1, 0, 0});  // the same value: nothing changed
    child.transform().SetPosition(child.transform().position());
    EXPECT_EQ(parent.transform().version(), parentVersion);
    EXPECT_EQ(child.transform().version(), childVersion);

    parent.transform().SetLocalRotation(EulerDegrees({0, 90, 0}));
    EXPECT_NE(child.transform().version(), childVersion);
    const Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
}

}  // namespace
}  // namespace physicstest
