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
