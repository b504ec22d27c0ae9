#include <gtest/gtest.h>

#include "game/Keys.h"
#include "level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Text.h"
#include "platform/store/Prefs.h"
#include "support/Services.h"
#include "support/TestSupport.h"

using game::GameController;

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The level controller on a given level, with the win panel and the anchors of levels 3 and 4.
struct ObjectiveLoop : ::testing::Test {
    testsupport::TempDir dir;
    testsupport::BoundServices services{1, dir.path()};
    std::unique_ptr<Engine> engine;
    GameController* gc = nullptr;

    void TearDown() override {
        engine.reset();
    }

    void Build(int level) {
        store::Prefs::SetInt(keys::Level, level);
        engine = std::make_unique<Engine>();
        engine->CreateScene("GamePlay");
        GameObject& holder = engine->CreateObject("GameController");
        holder.SetActive(false);
        gc = &holder.AddComponent<GameController>();
        for (int i = 0; i < 10; ++i) {
            gc->startPosition.push_back(&engine->CreateObject("startPosition" + std::to_string(i)));
            GameObject& group = engine->CreateObject("Levels" + std::to_string(i));
            group.SetActive(false);
            gc->Levels.push_back(&group);
            gc->EnemyCountValue.push_back(10);
        }
        GameObject& panel = engine->CreateObject("LevelComplete");
        panel.SetActive(false);
        gc->LevelComplete = &panel;
        GameObject& anchors = engine->CreateObject("Anchors");
        GameObject& parent = engine->CreateObject("parentobject", &anchors);
        parent.transform().SetLocalPosition({6, 0, 8});
        GameObject& child = engine->CreateObject("childobject", &parent);
        child.transform().SetLocalPosition({0, 0.6f, 0});
        GameObject& parent2 = engine->CreateObject("parentobject2", &anchors);
        parent2.transform().SetLocalPosition({-6, 0, 8});
        gc->parentobject = &parent;
        gc->parentobject2 = &parent2;
        gc->childobject = &child;
        holder.SetActive(true);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    GameObject& child() { return *gc->childobject; }
};

}  // namespace

// The win step holds on every frame at the final count, but its sequence starts once: a panel closed
// after it opened is not opened again.
TEST_F(ObjectiveLoop, WinSequenceStartsOnceAndOpensThePanelAfterTwoSeconds) {
    Build(6);
    GameController::DeadNumber = 10;
    Frames(1);
    EXPECT_TRUE(gc->istime);
    Frames(118);
    EXPECT_FALSE(gc->LevelComplete->activeSelf());
    Frames(2);
    ASSERT_TRUE(gc->LevelComplete->activeSelf());
    gc->LevelComplete->SetActive(false);
    Frames(5 * 60);
    EXPECT_FALSE(gc->LevelComplete->activeSelf());
}

// Level 5 (4 here): the child follows the second anchor only while under it, is set loose at exactly 4
// kills, and keeps its world position at every move.
TEST_F(ObjectiveLoop, LevelFourChildDetachesOnlyAtFourKillsKeepingItsPlace) {
    Build(4);
    GameObject* anchor2 = gc->parentobject2.get();
    EXPECT_EQ(child().parent(), anchor2);
    EXPECT_NEAR(glm::length(child().transform().position() - Vec3(6, 0.6f, 8)), 0, 1e-4);

    anchor2->transform().SetLocalPosition(anchor2->transform().localPosition() + Vec3(0, 0, 2));
    Frames(1);
    EXPECT_NEAR(glm::length(child().transform().position() - Vec3(6, 0.6f, 10)), 0, 1e-4) << "rides with the anchor";

    GameController::DeadNumber = 4;
    Frames(1);
    EXPECT_EQ(child().parent(), nullptr);
    anchor2->transform().SetLocalPosition(anchor2->transform().localPosition() + Vec3(0, 0, 2));
    Frames(3);
    EXPECT_EQ(child().parent(), nullptr);
    EXPECT_NEAR(glm::length(child().transform().position() - Vec3(6, 0.6f, 10)), 0, 1e-4) << "loose: stays put";

    GameController::DeadNumber = 5;
    Frames(1);
    EXPECT_EQ(child().parent(), anchor2);
    EXPECT_NEAR(glm::length(child().transform().position() - Vec3(6, 0.6f, 10)), 0, 1e-4);
}

// Level 4 (3 here): the child moves under the first anchor's parent, keeping its place, and the
// joystick is hidden every frame even after something shows it.
TEST_F(ObjectiveLoop, LevelThreeMovesTheChildAndKeepsTheJoystickHidden) {
    Build(3);
    GameObject& joystick = engine->CreateObject("joystick");
    gc->joystick = &joystick;
    Frames(1);
    EXPECT_FALSE(joystick.activeSelf());
    EXPECT_EQ(child().parent(), gc->parentobject->parent());
    EXPECT_NEAR(glm::length(child().transform().position() - Vec3(6, 0.6f, 8)), 0, 1e-4);
    joystick.SetActive(true);
    Frames(1);
    EXPECT_FALSE(joystick.activeSelf());
}

// Levels 1 and 2 (1 and 2 here) open their checkpoint once, at 4 and at 1 kill; the flag that keeps it
// from opening again is the one the win uses.
TEST_F(ObjectiveLoop, CheckpointLevelsOpenTheirCheckpointOnce) {
    struct Case {
        int level, kills;
        GameController::ObjectRef GameController::*checkpoint;
    };
    for (const Case c : {Case{1, 4, &GameController::level1checkpoint}, Case{2, 1, &GameController::level2checkpoint}}) {
        Build(c.level);
        GameObject& cp = engine->CreateObject("checkpoint");
        cp.SetActive(false);
        gc->*c.checkpoint = &cp;
        GameController::DeadNumber = c.kills - 1;
        Frames(2);
        EXPECT_FALSE(cp.activeSelf()) << c.level;
        GameController::DeadNumber = c.kills;
        Frames(1);
        EXPECT_TRUE(cp.activeSelf()) << c.level;
        EXPECT_TRUE(gc->istime) << c.level;
        cp.SetActive(false);
        Frames(3);
        EXPECT_FALSE(cp.activeSelf()) << c.level << ": opened once";
    }
}

// The kill target the scene gives a level is the count that wins it: with the target moved, the HUD
// text and the win both follow, and the count that used to win does nothing. Cases: level, the target
// the shipped scene gives it, whether its win unlocks the next level.
TEST_F(ObjectiveLoop, TheSceneKillTargetIsTheCountThatWins) {
    struct Case {
        int level, shipped;
        bool unlocks;
    };
    for (const Case c : {Case{0, 5, true}, Case{3, 9, true}, Case{4, 11, true}, Case{6, 10, true},
                         Case{7, 10, true}, Case{8, 10, true}, Case{9, 12, false}}) {
        constexpr int kMoved = 14;
        store::Prefs::SetInt(keys::UnlockedLevel, c.level);
        GameController::DeadNumber = 0;
        engine.reset();
        Build(c.level);
        gc->EnemyCountValue[static_cast<size_t>(c.level)] = kMoved;
        gc->Start();
        auto& text = engine->CreateObject("Enemies").AddComponent<engine::Text>();
        gc->Enemies = &text;

        GameController::DeadNumber = c.shipped;
        Frames(3 * 60);
        EXPECT_EQ(text.text, std::to_string(c.shipped) + "/14") << c.level;
        EXPECT_FALSE(gc->istime) << c.level << ": the shipped count no longer wins";
        EXPECT_FALSE(gc->LevelComplete->activeSelf()) << c.level;

        GameController::DeadNumber = kMoved;
        Frames(1);
        EXPECT_EQ(text.text, "14/14") << c.level;
        EXPECT_TRUE(gc->istime) << c.level;
        EXPECT_EQ(store::Prefs::GetInt(keys::UnlockedLevel), c.level + (c.unlocks ? 1 : 0)) << c.level;
        Frames(2 * 60 + 1);
        EXPECT_TRUE(gc->LevelComplete->activeSelf()) << c.level << ": the win panel opens 2 s later";
    }
}

// A level whose set-up stopped before it read a kill target (or whose target is 0) is not won on its
// first frame, when no enemy has died yet.
TEST_F(ObjectiveLoop, NoKillTargetNoWinAtZeroKills) {
    Build(0);
    gc->EnemyCountValue.clear();
    gc->EnemyCounter = 0;
    gc->Start();
    Frames(3 * 60);
    EXPECT_FALSE(gc->istime);
    EXPECT_FALSE(gc->LevelComplete->activeSelf());
}
