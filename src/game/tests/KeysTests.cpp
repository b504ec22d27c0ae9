#include "game/Keys.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"

namespace {

TEST(Keys, PerWeaponKeysUseDecimalIndexWithoutLeadingZeros) {
    struct Case {
        int index;
        const char* buy;
        const char* ads;
    };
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

TEST(Keys, NegativeWeaponIndexGivesNoKeyAndLogs) {
    engine::Log::ClearCapture();
    EXPECT_EQ(keys::WeaponBuyDone(-1), "");
    EXPECT_EQ(keys::ByAds(-7), "");
    EXPECT_TRUE(engine::Log::Contains("WeaponBuyDone: weapon index -1 is negative; no key formed"));
    EXPECT_TRUE(engine::Log::Contains("byads: weapon index -7 is negative; no key formed"));
}

}  // namespace
