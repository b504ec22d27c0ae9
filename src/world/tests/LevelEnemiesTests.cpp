// The soldiers of the real "GamePlay" levels: each level kept by kill count holds exactly as many as
// its final threshold, and each group held back brings the count to its next threshold when it is
// released; the levels won through their missions hold what their checkpoints count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Keys.h"
#include "game/tests/GameDataFixture.h"
#include "level/GameController.h"
#include "platform/kit/NpcController.h"
#include "platform/store/Prefs.h"
#include "world/GameNpcHealth.h"

using game::GameController;
using game::GameNpcHealth;

using namespace engine;

namespace {

struct LevelEnemies : game::testing::GameDataFixture {
    GameController* Load(int level) {
        store::Prefs::SetInt(keys::Level, level);
        NewEngine();
        if (!engine->LoadSceneNow("GamePlay")) return nullptr;
        engine->Frame(1.0 / 60.0);
        return engine->FindFirst<GameController>();
    }
    // The enemy soldiers: a friendly soldier who stands with the player (faction 1) is not one.
    static std::vector<GameNpcHealth*> SoldiersIn(const GameObject& g) {
        std::vector<GameNpcHealth*> all;
        g.GetComponentsInChildren(all, true);
        std::erase_if(all, [](GameNpcHealth* h) {
            const auto* brain = h->gameObject().GetComponent<kit::NpcController>();
            return brain && brain->factionNum == 1;
        });
        return all;
    }
};

}  // namespace

TEST_F(LevelEnemies, EveryLevelHoldsTheSoldiersItsKillCountsNeed) {
    struct Group {
        const char* path;  // inside the level's group
        int soldiers;
    };
    struct Case {
        int level;
        int atStart;  // in the level's group, outside the groups held back
        std::vector<Group> heldBack;
        int target;  // the enemies text's target: the final threshold where there is one
    };
    const Case cases[] = {
        {0, 5, {}, 5},
        {1, 6, {}, 6},  // its checkpoint opens at 4
        {2, 4, {}, 4},  // at 1
        {3, 3, {{"Level4Grp2", 4}, {"Level4Grp3", 2}}, 9},
        {4, 0, {{"Enemieslevel4", 11}}, 11},
        {5, 10, {{"Mission5/Lev5Grp3", 2}}, 10},  // checkpoints at 3 and 9; the office guards come with the camera
        {6, 4, {{"Lev6Grp2", 2}, {"lev6Grp3", 4}}, 10},
        {7, 5, {{"lev7Grp2", 5}}, 10},
        {8, 5, {{"lev8Grp2", 5}}, 10},
        {9, 5, {{"lev9Grp2", 7}}, 12},
    };
    for (const Case& c : cases) {
        GameController* gc = Load(c.level);
        ASSERT_NE(gc, nullptr) << c.level;
        EXPECT_EQ(gc->EnemyCounter, c.target) << c.level;
        GameObject& levelGroup = *gc->Levels[static_cast<size_t>(c.level)];
        int total = 0, heldBack = 0;
        for (GameNpcHealth* h : SoldiersIn(levelGroup)) {
            ++total;
            EXPECT_TRUE(h->Arrow) << h->gameObject().Path() << ": its marker";
            EXPECT_FALSE(h->onDie.empty()) << h->gameObject().Path() << ": its death event";
            EXPECT_EQ(h->gameObject().layer, 13) << h->gameObject().Path();
            auto* brain = h->gameObject().GetComponent<kit::NpcController>();  // held-back ones have not woken
            ASSERT_NE(brain, nullptr) << h->gameObject().Path();
            EXPECT_TRUE(brain->HostileToPlayer()) << h->gameObject().Path();
            EXPECT_FLOAT_EQ(h->hitPoints, 100) << h->gameObject().Path();
        }
        for (const Group& g : c.heldBack) {
            GameObject* group = levelGroup.Find(g.path);
            ASSERT_NE(group, nullptr) << c.level << " " << g.path;
            EXPECT_FALSE(group->activeSelf()) << c.level << " " << g.path << " is held back";
            EXPECT_EQ(static_cast<int>(SoldiersIn(*group).size()), g.soldiers) << c.level << " " << g.path;
            heldBack += g.soldiers;
        }
        EXPECT_EQ(total - heldBack, c.atStart) << c.level;
    }
}
