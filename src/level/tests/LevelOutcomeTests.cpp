#include <gtest/gtest.h>

#include <limits>

#include "game/Keys.h"
#include "level/GameController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/store/Prefs.h"
#include "support/Services.h"
#include "support/TestSupport.h"

using namespace engine;
using game::GameController;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A level controller with only its win panel: enough for the wait before the panel and the panel's
// sums. The win panel's texts, stars and offers stay unassigned, as a scene may leave them.
struct OutcomeFixture : ::testing::Test {
    testsupport::TempDir dir;
    testsupport::BoundServices services{1, dir.path()};
    std::unique_ptr<Engine> engine;
    GameController* gc = nullptr;
    GameObject* panel = nullptr;

    void SetUp() override {
        engine = std::make_unique<Engine>();
        engine->CreateScene("GamePlay");
        gc = &engine->CreateObject("GameController").AddComponent<GameController>();
        panel = &engine->CreateObject("LevelComplete");
        panel->SetActive(false);
        gc->LevelComplete = panel;
        engine->Frame(kFrame);
    }
    void TearDown() override {
        engine.reset();
        GameController::DeadNumber = 0;
        GameController::Headshot = 0;
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) engine->Frame(kFrame);
    }
};

TEST_F(OutcomeFixture, WinPanelOpensTwoSecondsOfGameTimeLater) {
    gc->StartRoutine(gc->LevelCompleteFunction());
    Run(1.9);
    EXPECT_FALSE(panel->activeSelf());
    // a pause holds the wait
    Time::SetTimeScale(0);
    Run(5);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(store::Prefs::GetInt(keys::Level), 0);
    Time::SetTimeScale(1);
    Run(0.15);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(store::Prefs::GetInt(keys::Level), 1);
    EXPECT_EQ(store::Prefs::GetInt(keys::TotalReward), 500);
}

TEST_F(OutcomeFixture, CountersAtTheirLimitsSaturateTheReward) {
    GameController::DeadNumber = std::numeric_limits<int>::max();
    GameController::Headshot = std::numeric_limits<int>::max();
    store::Prefs::SetInt(keys::TotalReward, 10);
    gc->LevelComplete_Panel();
    EXPECT_EQ(gc->TotalReward, std::numeric_limits<int>::max());
    EXPECT_EQ(gc->XP, std::numeric_limits<int>::max() / 2);
    EXPECT_EQ(store::Prefs::GetInt(keys::TotalReward), std::numeric_limits<int>::max());
    gc->DoubleRewardFunc();
    EXPECT_EQ(store::Prefs::GetInt(keys::TotalReward), std::numeric_limits<int>::max());
}

// The mended unlock: the panel itself unlocks after a kill-count win, so a kill during the wait (which
// moves the count past the threshold and stops the per-frame unlock) cannot leave the level locked.
TEST_F(OutcomeFixture, PanelUnlocksOnlyAfterAKillCountWinOfTheNewestLevel) {
    struct Case {
        int level, unlocked, unlockedAfter;
    } cases[] = {
        {0, 1, 2}, {3, 4, 5}, {4, 5, 6}, {6, 7, 8}, {7, 8, 9}, {8, 9, 10},  // newest level won by kills
        {0, 5, 5}, {7, 9, 9},                                               // replay of an older level
        {9, 10, 10},                                                        // no level after the last
        {1, 3, 3}, {2, 4, 4}, {5, 7, 7},  // trigger-won: the trigger already raised "UnlockedLevel"
    };
    for (const auto& c : cases) {
        store::Prefs::SetInt(keys::Level, c.level);
        store::Prefs::SetInt(keys::UnlockedLevel, c.unlocked);
        gc->LevelNumber = c.level;
        gc->LevelComplete_Panel();
        EXPECT_EQ(store::Prefs::GetInt(keys::Level), c.level + 1) << c.level;
        EXPECT_EQ(store::Prefs::GetInt(keys::UnlockedLevel), c.unlockedAfter) << c.level << " from " << c.unlocked;
        const bool byKills = c.level == 0 || c.level == 3 || c.level == 4 || (c.level >= 6 && c.level <= 8);
        if (!byKills) continue;
        gc->Unlock_Level();  // the objective loop's next frame changes nothing more
        EXPECT_EQ(store::Prefs::GetInt(keys::UnlockedLevel), c.unlockedAfter) << c.level;
    }
}

}  // namespace

namespace {

TEST_F(OutcomeFixture, GameLinkOpensOnlyWebAddresses) {
    Application::SetUrlOpener([](const std::string&) { return true; });
    const size_t before = Application::openedUrls().size();
    gc->AdsLink("https://mission-shooter.example/games");
    gc->AdsLink("file:///etc/passwd");
    ASSERT_EQ(Application::openedUrls().size(), before + 1);
    EXPECT_EQ(Application::openedUrls().back(), "https://mission-shooter.example/games");
    Application::Reset();
}

}  // namespace
