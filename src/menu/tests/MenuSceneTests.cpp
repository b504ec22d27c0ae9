// The real "MainMenu" scene data, loaded through the scene loader into an engine of its own, for what a
// scenario script cannot set up: the menu entered with the game paused, and the scene's own checks.
#include <gtest/gtest.h>

#include "armory/WeaponSelection.h"
#include "game/tests/GameDataFixture.h"
#include "types/TypeList.h"
#include "platform/engine/Registry.h"
#include "menu/LevelSelection.h"
#include "menu/SceneRefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "support/TestSupport.h"
#include "support/Services.h"

using namespace engine;
using store::Prefs;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct MenuScene : game::testing::GameDataFixture {
    void SetUp() override {
        GameDataFixture::SetUp();
        // The gameplay scene is a stand-in: these tests only see that the menu moves on to it.
        auto menuBuilder = loader->Builder();
        NewEngine([menuBuilder](Scene& s) {
            if (s.name() == "GamePlay") {
                s.CreateRoot("GamePlayStandIn");
                return true;
            }
            return menuBuilder(s);
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
};

TEST_F(MenuScene, EveryReferenceIsAssignedAndTheInitialWeaponIsFree) {
    Log::ClearCapture();
    ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
    Frames(1);
    for (const LogLine& l : Log::Captured()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    auto* shop = engine->FindFirst<game::WeaponSelection>();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->refused());
    EXPECT_GE(shop->Guns.size(), 8u);
    int forSale = 0;
    for (int i = 0; i < static_cast<int>(shop->Guns.size()); ++i) forSale += shop->IsForSale(i);
    EXPECT_GE(forSale, 6);
    EXPECT_TRUE(shop->IsFree(0));
}

TEST_F(MenuScene, LeavingAPausedLevelForTheMenuStillStartsTheChosenLevel) {
    Prefs::SetInt("UnlockedLevel", 2);
    Prefs::SetInt("nextlevel", 1);
    Time::SetTimeScale(0);  // home pressed on the pause panel
    ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    auto* levels = engine->FindFirst<game::LevelSelection>();
    ASSERT_NE(levels, nullptr);
    levels->LevelCounter(1);
    Frames(58);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    Frames(4);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "GamePlay");
    EXPECT_EQ(Prefs::GetInt("Level"), 1);
}

// "UnlockedLevel" is whatever the save holds: the panel takes any value without reading past its lists
// (the extremes once overflowed on the way to the highlight).
TEST_F(MenuScene, LevelSelectionTakesAnySavedUnlockCount) {
    for (const int unlocked : {-2147483647 - 1, -1, 1, 3, 10, 11, 2147483647}) {
        SCOPED_TRACE(unlocked);
        Prefs::SetInt("UnlockedLevel", unlocked);
        Prefs::SetInt("nextlevel", 1);  // the menu opens on level selection
        ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
        Frames(1);
        auto* levels = engine->FindFirst<game::LevelSelection>();
        ASSERT_NE(levels, nullptr);
        ASSERT_EQ(levels->UnlockEffect.size(), 10u);
        for (int n = 0; n < 10; ++n) {
            const bool playable = n < unlocked;
            EXPECT_EQ(levels->levelButton[n]->gameObject().child(0)->activeSelf(), !playable) << "lock of level " << n;
            EXPECT_EQ(levels->UnlockEffect[n]->gameObject().activeSelf(), n == int64_t{unlocked} - 1) << "highlight " << n;
        }
    }
}

TEST(SceneRefs, UnassignedReferencesAreNamedOnePerLine) {
    testsupport::BoundServices services;  // the test's own services, bound for its length
    game::RegisterAllTypes(engine::Registry::Get());
    Engine e;
    e.CreateScene("MainMenu");
    GameObject& panel = e.CreateObject("LevelSelection");
    panel.SetActive(false);
    auto& levels = panel.AddComponent<game::LevelSelection>();
    levels.levelButton = {nullptr, nullptr};
    Log::ClearCapture();
    EXPECT_EQ(menu::ReportUnassigned(levels), 3);
    EXPECT_TRUE(Log::Contains("LevelSelection on '/LevelSelection': 'levelButton[1]' is not assigned"));
    EXPECT_TRUE(Log::Contains("LevelSelection on '/LevelSelection': 'loading' is not assigned"));
}

}  // namespace
