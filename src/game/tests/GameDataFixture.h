#pragma once
// The game's own set-up for a test: every component type registered, a fresh save folder in use by the
// store, the scene loader on the real data/ folder, and room for an engine. The engine goes first at
// tear-down, while the store is still open for what its components write on the way out.
#include <gtest/gtest.h>

#include <memory>

#include "types/TypeList.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "support/TestSupport.h"
#include "support/Services.h"

namespace game::testing {

struct GameDataFixture : ::testing::Test {
    testsupport::TempDir dir;
    testsupport::BoundServices services{1, dir.path(), testsupport::DataDir()};
    const scene::SceneLoader* loader = &services.loader();
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        game::RegisterAllTypes(engine::Registry::Get());
    }
    void TearDown() override {
        engine.reset();
    }

    // A fresh engine with the game's build list, building scenes through `builder` (the loader's by
    // default).
    engine::Engine& NewEngine(engine::Engine::SceneBuilder builder = {}) {
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        engine->SetBuildList({"Start", "MainMenu", "GamePlay"});
        engine->SetSceneBuilder(builder ? std::move(builder) : loader->Builder());
        return *engine;
    }
};

}  // namespace game::testing
