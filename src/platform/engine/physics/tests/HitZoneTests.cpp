// A soldier's hit zones are boxes on kinematic bodies under its bones: its pose turns them every
// frame and navigation carries its root along. The world keeps them in a moving tree and makes each
// zone's exact shape only when a query comes near it, so these tests look for the faults that would
// bring: a zone found where its pose or its root used to put it, and a zone seen where it is now
// when the last sync found it elsewhere.
#include <functional>
#include <ostream>
#include <string>

#include "platform/engine/physics/tests/PhysicsFixture.h"

namespace physicstest {
namespace {

// A rig like a soldier's: a root with one long zone on a bone, standing upright five units down +z.
struct Rig {
    GameObject* root = nullptr;
    GameObject* bone = nullptr;
};

Rig MakeRig(Engine& e) {
    Rig r;
    r.root = &e.CreateObject("Soldier");
    r.bone = &e.CreateObject("Bone", r.root);
    r.bone->transform().SetLocalPosition({0, 0, 5});
    r.bone->AddComponent<BoxCollider>().size = {0.2f, 2, 0.2f};
    r.bone->AddComponent<Rigidbody>().isKinematic = true;
    return r;
}

// Changes the rig in its LateUpdate when told, as the soldier's pose does.
struct Pose : Component {
    std::function<void()> change;
    void LateUpdate() override {
        if (change) change();
        change = nullptr;
    }
};

// Asks each frame, in its Update, whether the zone is at the spot and whether it is still at the spot
// it has left.
struct Looker : Component {
    Vec3 spot{0};
    Vec3 oldSpot{0};
    std::function<bool(const Vec3&)> finds;
    bool atSpot = false;
    bool atOldSpot = true;
    void Update() override {
        atSpot = finds(spot);
        atOldSpot = finds(oldSpot);
    }
};

struct Query {
    const char* name;
    // True when the query made at spot (x and y; the zone's face is at z = 4.9) meets the bone.
    std::function<bool(const Vec3&)> finds;
};

struct Change {
    const char* name;
    std::function<void(Rig&)> apply;
    Vec3 spot;     // where a query meets the zone after the change, and before it does not
    Vec3 oldSpot;  // where it met the zone before
};

const Query kQueries[] = {
    {"Ray",
     [](const Vec3& at) {
         RaycastHit h;
         return Physics::Raycast({at.x, at.y, 0}, {0, 0, 1}, 20, h) && h.collider->gameObject().name() == "Bone" &&
                std::fabs(h.distance - 4.9f) < 1e-3f;
     }},
    {"SphereCast",
     [](const Vec3& at) {
         RaycastHit h;
         return Physics::SphereCast({at.x, at.y, 0}, 0.05f, {0, 0, 1}, h, 20) &&
                h.collider->gameObject().name() == "Bone" && std::fabs(h.distance - 4.85f) < 1e-3f;
     }},
    {"Overlap",
     [](const Vec3& at) {
         const auto found = Physics::OverlapSphere({at.x, at.y, 5}, 0.05f, kAllLayers, false);
         return found.size() == 1 && found[0]->gameObject().name() == "Bone";
     }},
};

const Change kChanges[] = {
    // The bone lies down along x: its end reaches x = 0.8, which its upright box's sphere holds too.
    {"TurnedByThePose", [](Rig& r) { r.bone->transform().SetLocalRotation(EulerDegrees({0, 0, 90})); },
     {0.8f, 0, 0}, {0, 0.8f, 0}},
    // The root walks off three units to the side: the zone leaves its old box altogether.
    {"CarriedByTheRoot", [](Rig& r) { r.root->transform().SetPosition({3, 0, 0}); }, {3, 0.8f, 0}, {0, 0.8f, 0}},
};

struct Params {
    Query query;
    Change change;
};

void PrintTo(const Params& p, std::ostream* os) { *os << p.change.name << "_" << p.query.name; }

class HitZones : public PhysicsTest, public ::testing::WithParamInterface<Params> {};

TEST_P(HitZones, AreMetWhereTheyNowAreRightAfterTheyMove) {
    const Params& p = GetParam();
    Rig rig = MakeRig(engine);
    auto& zone = Box("Zone", p.change.spot + Vec3(0, 0, 5), Vec3(0.1f), true);
    auto& journal = zone.gameObject().AddComponent<Journal>();
    auto& looker = Object("Looker").AddComponent<Looker>();
    looker.spot = p.change.spot;
    looker.oldSpot = p.change.oldSpot;
    looker.finds = p.query.finds;
    auto& pose = Object("Pose").AddComponent<Pose>();
    Run(3);  // every query has made the zone's shape where it stood
    ASSERT_FALSE(looker.atSpot);
    ASSERT_TRUE(looker.atOldSpot);
    ASSERT_TRUE(journal.events.empty());

    pose.change = [&] { p.change.apply(rig); };
    Run(1);  // changed in this frame's LateUpdate
    Run(1);  // the next frame's trigger check and queries
    EXPECT_TRUE(looker.atSpot);
    EXPECT_FALSE(looker.atOldSpot);
    EXPECT_EQ(journal.events, std::vector<std::string>{"enter:Bone"});
}

std::vector<Params> AllParams() {
    std::vector<Params> out;
    for (const Change& c : kChanges)
        for (const Query& q : kQueries) out.push_back({q, c});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Physics, HitZones, ::testing::ValuesIn(AllParams()),
                         [](const ::testing::TestParamInfo<Params>& info) {
                             return std::string(info.param.change.name) + "_" + info.param.query.name;
                         });

// Between syncs a zone is where the last sync found it, even when no query had made its shape yet
// and its object has moved on since.
TEST_F(PhysicsTest, AZoneIsWhereTheLastSyncFoundItUntilTheNext) {
    Rig rig = MakeRig(engine);
    Physics::SyncTransforms();
    rig.root->transform().SetPosition({0, 0, 1});
    Physics::SyncTransforms();  // finds the zone at z = 6
    rig.root->transform().SetPosition({0, 0, 3});  // after the sync, before any query
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    EXPECT_NEAR(hit.distance, 5.9f, 1e-4f);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 8}, 0.05f).size(), 0u);

    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    EXPECT_NEAR(hit.distance, 7.9f, 1e-4f);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 8}, 0.05f).size(), 1u);
}

// A dynamic body stepped after another finds it where this step has put it, not where the step began.
TEST_F(PhysicsTest, ABodyMeetsOneSteppedBeforeItWhereThatOneNowIs) {
    // The first body (stepped first: it joined first) runs fast into the path of the second, which
    // falls slowly onto the spot the first has just reached. Still bodies by either one's start put
    // the two in leaves of their own in the tree.
    GameObject& runner = Object("Runner", {-30, 0, 0});
    runner.AddComponent<BoxCollider>().size = Vec3(1);
    auto& runnerBody = runner.AddComponent<Rigidbody>();
    runnerBody.useGravity = false;
    runnerBody.velocity = {1500, 0, 0};  // thirty units in one 0.02 s step
    for (int i = 0; i < 3; ++i)
        for (const Vec3& at : {Vec3(-31.0f - i, 0, 0), Vec3(0, 0, 5.0f + i)}) {
            GameObject& still = Object("Still", at);
            still.AddComponent<BoxCollider>().size = Vec3(1);
            still.AddComponent<Rigidbody>().isKinematic = true;
        }
    GameObject& faller = Object("Faller", {0, 0.65f, 0});
    faller.AddComponent<SphereCollider>().radius = 0.1f;
    auto& fallerBody = faller.AddComponent<Rigidbody>();
    fallerBody.useGravity = false;
    fallerBody.velocity = {0, -5, 0};  // a tenth of a unit in that step: its bottom sinks to y = 0.45
    auto& journal = faller.AddComponent<Journal>();
    Run(1);
    EXPECT_EQ(journal.events, std::vector<std::string>{"hit:Runner"});
}

}  // namespace
}  // namespace physicstest
