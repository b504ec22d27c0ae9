/*
 * Checks that a run can be repeated: the same seed, steering and frame count give the same state
 * hash, and a change to one of them gives another. The fixture writes a small data folder with two
 * random walkers and one steered object, and each run boots a new game on it, sets the axis, plays
 * the frames and hashes the engine. The walkers make the seed show in the hash, and the steered
 * object does the same for the axis.
 */
#include <gtest/gtest.h>

#include "app/Game.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/scene/StateHash.h"
#include "platform/touch/TouchInput.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Walks at random: randomness must come from the engine's seeded generator only.
struct Wanderer : Component {
    float speed = 1;
    void Update() override {
        const Vec3 step(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f));
        transform().Translate(step * speed * Time::deltaTime());
    }
};

// Moves along the "Horizontal" axis of the touch layer.
struct Steered : Component {
    // The scene gives no speed, so 2 holds: steering 0.5 moves 0.5 * 2 = 1 unit a second, about 2
    // units along x in 120 frames of 1/60.
    float speed = 2;
    void Update() override {
        transform().Translate({touch::TouchInput::GetAxis("Horizontal") * speed * Time::deltaTime(), 0, 0});
    }
};

void RegisterFixtureTypes(Registry& r) {
    r.Add<Wanderer>("Wanderer").Field("speed", &Wanderer::speed);
    r.Add<Steered>("Steered").Field("speed", &Steered::speed);
}

struct DeterminismFixture : ::testing::Test {
    testsupport::TempDir data, saves;
    void SetUp() override {
        testsupport::WriteFile(data.path() / "assets.json", R"({ "assets": {} })");
        testsupport::WriteFile(data.path() / "scenes/Start.json", R"({ "scene": "Start", "objects": [
            { "name": "A", "components": [ { "type": "Wanderer", "speed": 2 } ] },
            { "name": "B", "position": [0, 0, 5], "components": [ { "type": "Wanderer" } ] },
            { "name": "C", "components": [ { "type": "Steered" } ] } ] })");
        testsupport::WriteFile(data.path() / "scenes/MainMenu.json", R"({ "scene": "MainMenu", "objects": [] })");
        testsupport::WriteFile(data.path() / "scenes/GamePlay.json", R"({ "scene": "GamePlay", "objects": [] })");
    }

    // Boots, runs the frames with the given steering, and returns the state hash.
    uint64_t Run(uint64_t seed, float steering, int frames = 120) {
        app::Options options;
        options.dataDir = data.path();
        options.saveDir = saves.path();
        options.seed = seed;
        // Local to the run, so it is gone before the next run opens the same save folder.
        app::Game game(options);
        RegisterFixtureTypes(game.registry());
        game.Start();
        touch::TouchInput::SetAxis("Horizontal", steering);
        for (int i = 0; i < frames; ++i) game.Frame(1.0 / 60.0);
        return scene::StateHash(game.engine());
    }
};

}  // namespace

TEST_F(DeterminismFixture, SameSeedAndInputGiveTheSameState) {
    const uint64_t first = Run(7, 0.5f);
    EXPECT_EQ(first, Run(7, 0.5f));
    EXPECT_NE(first, Run(8, 0.5f));  // randomness matters
    EXPECT_NE(first, Run(7, -0.5f)); // input matters
    EXPECT_NE(first, Run(7, 0.5f, 121));
}
