/*
 * Checks how numbered keys are spelled, which numbers give no key, and that RangeOf agrees with
 * LevelStars about which levels exist.
 */
#include "game/Keys.h"

#include <gtest/gtest.h>

#include "game/KeyRanges.h"
#include "platform/engine/Log.h"

namespace {

TEST(Keys, PerWeaponKeysUseDecimalIndexWithoutLeadingZeros) {
    struct Case {
        int index;
        const char* buy;
        const char* ads;
    };
    // 10 shows that a zero inside the number is kept, and 105 that forming a key does not apply
    // kWeaponIndexLimit.
    const Case cases[] = {
        {0, "WeaponBuyDone0", "byads0"},
        {3, "WeaponBuyDone3", "byads3"},
        {10, "WeaponBuyDone10", "byads10"},
        {105, "WeaponBuyDone105", "byads105"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys::WeaponBuyDone(c.index), c.buy);
        EXPECT_EQ(keys::ByAds(c.index), c.ads);
    }
}

// The level cards' stars: one key per level 0..9, holding 0..3; no key for a level the game lacks.
TEST(Keys, EachLevelHasItsStarsKeyAndNoOtherLevelDoes) {
    EXPECT_EQ(keys::LevelStars(0), "LevelStars0");
    EXPECT_EQ(keys::LevelStars(9), "LevelStars9");
    EXPECT_EQ(keys::LevelStars(10), "");
    EXPECT_EQ(keys::LevelStars(-1), "");
    // ASSERT guards the next line, which dereferences the optional.
    ASSERT_TRUE(keys::RangeOf("LevelStars4"));
    EXPECT_EQ(keys::RangeOf("LevelStars4")->max, 3);
    EXPECT_FALSE(keys::RangeOf("LevelStars10"));
    EXPECT_FALSE(keys::RangeOf("LevelStars"));
}

TEST(Keys, NegativeWeaponIndexGivesNoKeyAndLogs) {
    // Messages captured earlier are dropped, so the two checks at the end can only be met by the
    // calls below.
    engine::Log::ClearCapture();
    EXPECT_EQ(keys::WeaponBuyDone(-1), "");
    EXPECT_EQ(keys::ByAds(-7), "");
    EXPECT_TRUE(engine::Log::Contains("WeaponBuyDone: weapon index -1 is negative; no key formed"));
    EXPECT_TRUE(engine::Log::Contains("byads: weapon index -7 is negative; no key formed"));
}

}  // namespace
