// The autoplay bot's command line: which levels a run plays.
#include <gtest/gtest.h>

#include "harness/Autoplay.h"

TEST(Autoplay, LevelRangeReadsOneLevelOrARangeWithinTheTen) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    };
    const Case cases[] = {{"0-9", true, 0, 9}, {"3", true, 3, 3}, {"4-4", true, 4, 4}, {"2-7", true, 2, 7},
                          {"7-2", false, 0, 0}, {"0-10", false, 0, 0}, {"-1-3", false, 0, 0}, {"1-", false, 0, 0},
                          {"a-b", false, 0, 0}, {"1-3x", false, 0, 0}, {"", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int first = -5, last = -5;
        EXPECT_EQ(harness::ParseLevelRange(c.text, first, last), c.ok);
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}
