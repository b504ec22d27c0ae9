#include "PhysicsFixture.h"

using namespace physicstest;

namespace {

// Writes into a journal that outlives the scene, so what happens during an unload can be read after it.
struct Witness : Component {
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(Collider& other) override {
        if (out) out->push_back(gameObject().name() + " enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        if (out) out->push_back(gameObject().name() + " exit " + other.gameObject().name());
    }
};

std::vector<std::string> g_log;

// "Yard": a zone with a crate (a kinematic body) inside it. "Empty": nothing.
void BuildScenes(Engine& e) {
    e.SetBuildList({"Yard", "Empty"});
    e.SetSceneBuilder([](Scene& s) {
        if (s.name() != "Yard") return true;
        GameObject& zone = s.CreateRoot("Zone");
        zone.AddComponent<BoxCollider>().isTrigger = true;
        zone.AddComponent<Witness>().out = &g_log;
        GameObject& crate = s.CreateRoot("Crate");
        crate.AddComponent<Rigidbody>().isKinematic = true;
        crate.AddComponent<SphereCollider>();
        crate.AddComponent<Witness>().out = &g_log;
        return true;
    });
}

TEST(PhysicsLifetime, LeavingASceneTakesItsZonesAlongSilently) {
    g_log.clear();
    {
        Engine e;
        BuildScenes(e);
        ASSERT_TRUE(e.LoadSceneNow("Yard"));
        e.Frame(kStep);
        EXPECT_EQ(g_log, (std::vector<std::string>{"Zone enter Crate", "Crate enter Zone"}));

        SceneManager::LoadScene("Empty");
        e.Frame(kStep);
        EXPECT_EQ(g_log.size(), 2u);
        EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}));

        // Back again: a fresh zone and a fresh crate meet again.
        ASSERT_TRUE(e.LoadSceneNow("Yard"));
        e.Frame(kStep);
        EXPECT_EQ(g_log.size(), 4u);
    }
    // Shutting the engine down with the pair inside says nothing either.
    EXPECT_EQ(g_log.size(), 4u);
}

TEST(PhysicsLifetime, ASurvivingBodyLosesTheZoneOfAnUnloadedScene) {
    g_log.clear();
    Engine e;
    BuildScenes(e);
    ASSERT_TRUE(e.LoadSceneNow("Yard"));
    GameObject& hero = e.CreateObject("Hero");
    hero.AddComponent<CharacterController>();
    hero.AddComponent<Witness>().out = &g_log;
    DontDestroyOnLoad(hero);
    e.Frame(kStep);
    ASSERT_EQ(std::count(g_log.begin(), g_log.end(), "Hero enter Zone"), 1);

    g_log.clear();
    ASSERT_TRUE(e.LoadSceneNow("Empty"));
    e.Frame(kStep);
    EXPECT_TRUE(g_log.empty());
    ASSERT_TRUE(e.LoadSceneNow("Yard"));
    e.Frame(kStep);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Hero enter Zone"), 1);
}

TEST_F(PhysicsTest, ARemovedRigidBodyLeavesItsCollidersStatic) {
    GameObject& crate = Object("Crate", {0, 0, 5});
    auto& rb = crate.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    crate.AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    EXPECT_EQ(hit.rigidbody.get(), &rb);

    engine.Destroy(&rb);
    Run(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit));
    EXPECT_FALSE(hit.rigidbody);
    EXPECT_EQ(hit.gameObject(), &crate);
}

TEST_F(PhysicsTest, PartsOfOneBodyDoNotMeetEachOther) {
    // A character: a controller on the root, ragdoll parts with their own bodies below it, and a
    // sensing zone on a child. None of them trigger or push one another.
    GameObject& npc = Object("Npc", {0, 1, 0});
    npc.AddComponent<CharacterController>();
    auto& npcJournal = npc.AddComponent<Journal>();
    GameObject& sense = Object("Sense", Vec3(0), &npc);
    sense.AddComponent<SphereCollider>().isTrigger = true;
    GameObject& arm = Object("Arm", {0.3f, 0, 0}, &npc);
    auto& armBody = arm.AddComponent<Rigidbody>();
    armBody.useGravity = false;
    arm.AddComponent<BoxCollider>().size = Vec3(0.4f);
    Run(5);
    EXPECT_TRUE(npcJournal.events.empty());
    EXPECT_NEAR(arm.transform().position().x, 0.3f, 1e-4f);
}

TEST_F(PhysicsTest, BodiesHitEachOtherAndReportItOnce) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& lower = Object("Lower", {0, 0.5f, 0});
    lower.AddComponent<Rigidbody>();
    lower.AddComponent<BoxCollider>();
    GameObject& upper = Object("Upper", {0, 3, 0});
    upper.AddComponent<Rigidbody>();
    upper.AddComponent<BoxCollider>();
    auto& journal = upper.AddComponent<Journal>();
    Run(150);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"hit:Lower"}));
    EXPECT_GT(upper.transform().position().y, lower.transform().position().y + 0.9f);
    EXPECT_NEAR(lower.transform().position().y, 0.5f, 0.05f);
}

}  // namespace
