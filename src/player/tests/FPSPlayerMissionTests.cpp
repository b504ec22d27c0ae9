// The player's mission triggers on the kit's real player rig: the unlock rule of a completion, the
// guard that lets a level be completed once, the blast's sound, and the sniper pick-up without a rifle.
#include <climits>

#include "game/Keys.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kit/WeaponInventory.h"
#include "player/tests/PlayerFixture.h"

using namespace engine;
using playertest::PlayerTest;
using store::Prefs;

// Only the newest playable level opens a new one: "Level" at least "UnlockedLevel" - 1.
TEST_F(PlayerTest, ACompletionUnlocksTheNextLevelOnlyFromTheNewestPlayableOne) {
    struct Case {
        int level, unlocked, after;
    };
    for (const Case& c : {Case{1, 2, 3},                 // the newest playable level: the next one opens
                          Case{0, 1, 2},                 // the same for the first level
                          Case{1, 3, 3},                 // a replay of a level already won: nothing more
                          Case{0, 5, 5},                 // an early level, long after
                          Case{4, 2, 3},                 // a level past the count (an old save): it rises by one
                          Case{0, 0, 1},                 // level selection never shown
                          Case{9, 10, 11},               // the last level: past 10, which level selection copes with
                          Case{9, INT_MAX, INT_MAX},     // far past the end: nothing, and no overflow
                          Case{0, INT_MIN, INT_MIN + 1}}) {
        Prefs::SetInt(keys::Level, c.level);
        Prefs::SetInt(keys::UnlockedLevel, c.unlocked);
        Boot();
        player->MissionTrigger("checkpoint5");
        EXPECT_EQ(Prefs::GetInt(keys::UnlockedLevel), c.after) << c.level << " of " << c.unlocked;
        // A second completion zone in the same attempt changes nothing.
        player->MissionTrigger("downsit");
        player->MissionTrigger("checkpoint");
        EXPECT_EQ(Prefs::GetInt(keys::UnlockedLevel), c.after) << c.level << " of " << c.unlocked;
    }
}

TEST_F(PlayerTest, TagsOfNoMissionDoNothing) {
    Prefs::SetInt(keys::UnlockedLevel, 1);
    Boot();
    const size_t routines = engine_->runningRoutineCount();
    for (const char* tag : {"Untagged", "finish", "Checkpoint5", "checkpoint6", ""}) player->MissionTrigger(tag);
    EXPECT_FALSE(player->Istime);
    EXPECT_FALSE(player->timercounter);
    EXPECT_EQ(engine_->runningRoutineCount(), routines);
    EXPECT_EQ(Prefs::GetInt(keys::UnlockedLevel), 1);
}

TEST_F(PlayerTest, TheBlastPlaysItsClipOnceOnThePlayersFirstSource) {
    Boot(R"("audi": "clip:bomb_explosion")");
    player->MissionTrigger("explosion");
    const auto plays = AudioJournal::PlaysOf("clip:bomb_explosion");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].kind, AudioPlay::Kind::OneShot);
    EXPECT_EQ(plays[0].sourcePath, "/Player");
}

TEST_F(PlayerTest, TheSniperPickUpWithoutASlotNineIsReportedAndSkipped) {
    Boot();
    auto* inventory = player->WeaponInventoryComponent.get();
    ASSERT_NE(inventory, nullptr);
    const int before = inventory->currentWeapon;
    inventory->weaponOrder.resize(9);
    Log::ClearCapture();
    player->MissionTrigger("sniperpick");
    Frames(30);
    EXPECT_EQ(inventory->currentWeapon, before);
    EXPECT_TRUE(
        Log::Contains("FPSPlayer: the weapon inventory has no slot 9 for the sniper rifle; the pick-up is skipped"));
}
