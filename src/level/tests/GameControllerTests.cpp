#include <gtest/gtest.h>

#include "game/Keys.h"
#include "level/GameController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/Prefs.h"
#include "support/Services.h"
#include "support/TestSupport.h"

using namespace engine;
using game::GameController;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A gameplay scene in miniature: three levels with start points and groups, the touch controls,
// environments and the audio object.
struct LevelFixture : ::testing::Test {
    testsupport::TempDir dir;
    testsupport::BoundServices services{1, dir.path()};
    std::unique_ptr<Engine> engine;
    GameController* gc = nullptr;
    GameObject* player = nullptr;

    void TearDown() override {
        engine.reset();
    }

    GameObject& Make(const std::string& name, bool active = true) {
        GameObject& g = engine->CreateObject(name);
        g.SetActive(active);
        return g;
    }

    // Builds the scene with `levels` start points and groups, and runs its first frame.
    void Build(int levels) {
        engine = std::make_unique<Engine>();
        Scene& s = engine->CreateScene("GamePlay");
        (void)s;
        GameObject& holder = Make("GameController", false);
        gc = &holder.AddComponent<GameController>();
        player = &Make("Player");
        gc->Player = player;
        gc->mainPlayer = player;
        for (int i = 0; i < levels; ++i) {
            GameObject& start = Make("startPosition" + std::to_string(i));
            start.transform().SetLocalPosition({10.0f * i, 0, 5});
            start.transform().SetEulerAngles({0, 30.0f * i, 0});
            gc->startPosition.push_back(&start);
            gc->Levels.push_back(&Make("Levels" + std::to_string(i), false));
            gc->EnemyCountValue.push_back(5 + i);
        }
        gc->joystick = &Make("joystick");
        gc->RunButt = &Make("RunButt");
        gc->TouchControlsPanel = &Make("TouchControlsPanel");
        gc->Nextbutton = &Make("Nextbutton");
        gc->Environment1 = &Make("Environment1");
        gc->Environment2 = &Make("Environment2");
        gc->Environment3 = &Make("Environment3");
        gc->AudioManager = &Make("AudioManager");
        holder.SetActive(true);  // the orientation step runs here, as when the scene is loaded
        engine->Frame(kFrame);
    }
};

}  // namespace

TEST_F(LevelFixture, BuildsTheStoredLevel) {
    store::Prefs::SetInt(keys::Level, 2);
    store::Prefs::SetInt(keys::Sound, 1);
    GameController::DeadNumber = 4;
    Build(3);
    EXPECT_EQ(GameController::Instance.get(), gc);
    EXPECT_EQ(gc->LevelNumber, 2);
    EXPECT_EQ(GameController::DeadNumber, 0);
    EXPECT_EQ(gc->EnemyCounter, 7);
    EXPECT_NEAR(player->transform().position().x, 20, 1e-4);
    EXPECT_NEAR(player->transform().eulerAngles().y, 60, 1e-3);
    EXPECT_TRUE(gc->Levels[2]->activeSelf());
    EXPECT_FALSE(gc->Levels[1]->activeSelf());
    EXPECT_FALSE(gc->TouchControlsPanel->activeSelf());  // level 2 starts without the touch controls
    EXPECT_TRUE(gc->joystick->activeSelf());
    EXPECT_TRUE(gc->Environment1->activeSelf());
    EXPECT_FALSE(gc->Environment2->activeSelf());
    EXPECT_FALSE(gc->AudioManager->activeSelf());
    EXPECT_EQ(Application::sleepTimeout(), Application::kNeverSleep);
    for (int i = 0; i < 5 * 60 + 2; ++i) engine->Frame(kFrame);
    EXPECT_TRUE(gc->TouchControlsPanel->activeSelf());  // shown 5 s in
}

TEST_F(LevelFixture, LevelPastTheArraysStopsTheSetUpWithAnErrorLine) {
    // "Level" holds 10 right after the last level is won; here the arrays hold three levels.
    store::Prefs::SetInt(keys::Level, 3);
    Log::ClearCapture();
    Build(3);
    EXPECT_TRUE(Log::Contains("GameController: no startPosition for level 3; the level set-up stops here"));
    EXPECT_EQ(GameController::Instance.get(), gc);  // the steps before the set-up still ran
    EXPECT_EQ(gc->EnemyCounter, 0);
    // Later steps did not run (the objective loop of level 3 still hides the joystick every frame).
    EXPECT_TRUE(gc->RunButt->activeSelf());
    for (auto& g : gc->Levels) EXPECT_FALSE(g->activeSelf());
}

TEST_F(LevelFixture, ShortKillTargetArrayStopsAtThatElement) {
    store::Prefs::SetInt(keys::Level, 1);
    Log::ClearCapture();
    engine = nullptr;
    Build(2);
    // Rebuild with a target array shorter than the level number.
    gc->EnemyCountValue.resize(1);
    gc->EnemyCounter = 0;
    gc->Start();
    EXPECT_TRUE(Log::Contains("GameController: no EnemyCountValue for level 1; the level set-up stops here"));
    EXPECT_EQ(gc->EnemyCounter, 0);
    EXPECT_TRUE(gc->Levels[1]->activeSelf());  // the group before it was switched on
}

TEST_F(LevelFixture, LevelsThreeAndFourHideTheJoystickAndNineHidesNext) {
    struct Case {
        int level;
        bool joystick, next;
        const char* env;
    } cases[] = {{3, false, true, "Environment2"}, {4, false, true, "Environment2"}, {5, true, true, "Environment2"},
                 {6, true, true, "Environment3"},  {9, true, false, "Environment3"}, {0, true, true, "Environment1"}};
    for (const auto& c : cases) {
        store::Prefs::SetInt(keys::Level, c.level);
        Build(10);
        EXPECT_EQ(gc->joystick->activeSelf(), c.joystick) << c.level;
        EXPECT_EQ(gc->RunButt->activeSelf(), c.joystick) << c.level;
        EXPECT_EQ(gc->Nextbutton->activeSelf(), c.next) << c.level;
        EXPECT_TRUE(engine->Find(c.env)->activeSelf()) << c.level;
    }
}
