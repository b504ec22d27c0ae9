#include <gtest/gtest.h>

#include "platform/engine/Random.h"
#include "platform/scene/Paths.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/StateHash.h"
#include "support/TestSupport.h"
#include "support/Services.h"

namespace {

// Wanders by random steps and counts the pushes it was given: its state depends on the seed, on time
// and on input.
struct Wanderer : engine::Component {
    float speed = 1;
    int pushes = 0;
    void Update() override {
        transform().Translate({engine::Random::Range(-1.0f, 1.0f) * speed * engine::Time::deltaTime(), 0, 0});
    }
    void Push() { ++pushes; }
};

constexpr const char* kScene = R"({ "scene": "Walk", "objects": [
  { "name": "A", "components": [ { "type": "Wanderer", "speed": 2 } ] },
  { "name": "B", "position": [0, 1, 0], "components": [ { "type": "Wanderer" } ] } ] })";

// Boots the scene, runs 120 frames of 1/60 s and returns the state hash. pushAt >= 0 queues a push on
// /A at that frame, as a click would.
uint64_t RunWalk(uint64_t seed, int pushAt = -1) {
    testsupport::TempDir tmp;
    testsupport::WriteFile(tmp.path() / "data/scenes/Walk.json", kScene);
    const scene::SceneLoader loader(tmp.path() / "data");
    engine::Registry::Get().Add<Wanderer>("Wanderer").Field("speed", &Wanderer::speed).Field("pushes", &Wanderer::pushes)
        .Handler("Push", &Wanderer::Push);
    engine::Engine engine;
    engine.SetBuildList({"Walk"});
    engine.SetSceneBuilder(loader.Builder());
    engine::Random::Seed(seed);
    if (!engine.LoadSceneNow("Walk")) return 0;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == pushAt)
            engine.QueueInput([&] { engine::Registry::Get().Call(*scene::FindComponent(engine, "/A#Wanderer"), "Push"); });
        engine.Frame(1.0 / 60.0);
    }
    return scene::StateHash(engine);
}

TEST(Determinism, SameSeedAndInputGiveTheSameHashOtherwiseNot) {
    testsupport::BoundServices services;  // the test's own services, bound for its length
    const uint64_t first = RunWalk(7);
    EXPECT_EQ(RunWalk(7), first);
    EXPECT_NE(RunWalk(8), first);
    const uint64_t pushed = RunWalk(7, 30);
    EXPECT_NE(pushed, first);
    EXPECT_EQ(RunWalk(7, 30), pushed);
}

}  // namespace
