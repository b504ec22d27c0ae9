// The real "GamePlay" scene data: every reference the level controller, the player and the input
// mapping need is filled, and every level gives the player ground to stand on inside its walls.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/Keys.h"
#include "types/TypeList.h"
#include "game/tests/GameDataFixture.h"
#include "level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/Physics.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "support/TestSupport.h"

using namespace engine;
using game::FPSPlayer;
using game::InputControl;
using game::GameController;
using store::Prefs;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct GamePlayScene : game::testing::GameDataFixture {
    void Load(int level) {
        engine.reset();
        Prefs::SetInt(keys::Level, level);
        NewEngine();
        ASSERT_TRUE(engine->LoadSceneNow("GamePlay"));
        engine->Frame(kFrame);
    }

    // The reference fields of a component that the scene left empty, except those named in `later`.
    static std::set<std::string> EmptyReferences(const Component& c, const std::set<std::string>& later = {}) {
        std::set<std::string> empty;
        const TypeInfo* t = Registry::Get().Of(c);
        if (!t) return {"<unregistered>"};
        t->ForEachField([&](const FieldInfo& f) {
            if (later.count(f.name)) return;
            if (f.kind != "object" && f.kind != "component" && !f.isArray) return;
            const Json v = f.get(c);
            if (v.is_null()) empty.insert(f.name);
            if (v.is_array())
                for (const Json& e : v)
                    if (e.is_null()) empty.insert(f.name + "[]");
        });
        return empty;
    }
};

}  // namespace

TEST_F(GamePlayScene, EveryReferenceOfTheLevelPlayerAndInputIsFilled) {
    Log::ClearCapture();
    Load(0);
    for (const LogLine& l : Log::Captured()) EXPECT_NE(l.level, LogLevel::Error) << l.text;

    auto* gc = engine->FindFirst<GameController>();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(EmptyReferences(*gc), std::set<std::string>{});
    EXPECT_EQ(gc->startPosition.size(), 10u);
    EXPECT_EQ(gc->Levels.size(), 10u);
    ASSERT_EQ(gc->EnemyCountValue.size(), 10u);
    // The kill targets of the levels won by kills.
    for (auto [level, target] : {std::pair{0, 5}, {3, 9}, {4, 11}, {6, 10}, {7, 10}, {8, 10}, {9, 12}})
        EXPECT_EQ(gc->EnemyCountValue[level], target) << "level " << level;

    auto* input = engine->FindFirst<InputControl>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(EmptyReferences(*input), std::set<std::string>{});

    // Every object a mission zone switches is assigned; what is left empty is scene data the player
    // carries but never reads, and the references its start step fills.
    const std::set<std::string> missions = {
        "Cutscenepanel", "bombobject", "children", "weaponCameraObj", "painFadeImage", "blockParticles",
        "blockParticleSys", "objToPickup",
        // Filled by the kit as play goes on: the weapon in hand, the NPC last under the use ray.
        "WeaponUnitComponent", "NpcControllerComponent"};
    auto* player = engine->FindFirst<FPSPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(EmptyReferences(*player, missions), std::set<std::string>{});
}

TEST_F(GamePlayScene, EveryLevelPutsThePlayerOnItsFloorInsideItsWalls) {
    for (int level = 0; level < 10; ++level) {
        Load(level);
        auto* gc = engine->FindFirst<GameController>();
        ASSERT_NE(gc, nullptr);
        const Vec3 start = gc->startPosition[level]->transform().position();
        const Vec3 placed = gc->Player->transform().position();
        // Placed there at start; gravity has had one frame since.
        EXPECT_NEAR(placed.x, start.x, 1e-3) << "level " << level;
        EXPECT_NEAR(placed.z, start.z, 1e-3) << "level " << level;
        EXPECT_NEAR(placed.y, start.y, 0.05) << "level " << level;

        // Straight down from the start point is this level's floor; every way out is a wall.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(start, {0, -1, 0}, 5, hit, ~(1 << 8))) << "level " << level;
        EXPECT_EQ(hit.collider->gameObject().name(), "Floor") << "level " << level;
        EXPECT_EQ(hit.collider->gameObject().parent(), gc->Levels[level].get()) << "level " << level;
        for (Vec3 dir : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) {
            RaycastHit wall;
            ASSERT_TRUE(Physics::Raycast(start, dir, 200, wall, ~(1 << 8))) << "level " << level;
            GameObject* hitObject = &wall.collider->gameObject();
            while (hitObject && hitObject->parent() != gc->Levels[level].get()) hitObject = hitObject->parent();
            EXPECT_NE(hitObject, nullptr) << "level " << level << " is open toward " << dir.x << "," << dir.z;
        }
    }
}
