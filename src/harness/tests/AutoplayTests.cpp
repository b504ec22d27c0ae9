// The autoplay bot: which levels a run plays, how it plays them at any frame rate, and the human-like
// bot's measure of a fair first fight.
#include <gtest/gtest.h>

#include <sstream>

#include "harness/Autoplay.h"
#include "support/TestSupport.h"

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

namespace {

harness::AutoplayOptions BotOn(const std::string& levels) {
    harness::AutoplayOptions o;
    o.game.dataDir = testsupport::DataDir();
    EXPECT_TRUE(harness::ParseLevelRange(levels, o.firstLevel, o.lastLevel));
    return o;
}

}  // namespace

// The bot's play goes by the clock: at 25 frames a second and at 144 it wins all ten levels, each at
// its first try, as at 60.
TEST(Autoplay, TheBotWinsEveryLevelAtAnyFrameRate) {
    for (const double frame : {1.0 / 25, 1.0 / 144}) {
        SCOPED_TRACE(frame);
        harness::AutoplayOptions o = BotOn("0-9");
        o.frameSeconds = frame;
        std::ostringstream table;
        std::vector<harness::LevelResult> results;
        EXPECT_EQ(harness::RunAutoplay(o, table, &results), 0) << table.str();
        ASSERT_EQ(results.size(), 10u);
        for (const auto& r : results) EXPECT_EQ(r.attempts, 1) << "level " << r.level + 1 << "\n" << table.str();
    }
}

// Played as a new player would (a moment to react, a drifting aim, no sight through walls, cover
// under fire), the first level at the normal difficulty is won more often than not, and the harder
// the difficulty the less health is left at its end.
TEST(Autoplay, APersonLikeBotWinsTheFirstLevelMostTimesAndHardLeavesLessHealth) {
    float healthLeft[3] = {0, 0, 0};
    int normalWins = 0, normalTries = 0;
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            harness::AutoplayOptions o = BotOn("0");
            o.human = true;
            o.retries = 0;
            o.game.seed = seed;
            o.game.difficulty = difficulty;
            std::ostringstream table;
            std::vector<harness::LevelResult> results;
            harness::RunAutoplay(o, table, &results);
            ASSERT_EQ(results.size(), 1u) << table.str();
            healthLeft[difficulty] += results[0].won ? results[0].health : 0;
            if (difficulty == 1) {
                ++normalTries;
                normalWins += results[0].won;
            }
        }
    EXPECT_GT(2 * normalWins, normalTries);
    EXPECT_GT(healthLeft[0], healthLeft[2]) << "easy " << healthLeft[0] << ", hard " << healthLeft[2];
    EXPECT_GE(healthLeft[0], healthLeft[1]);
}

// The table: one row per level and difficulty, with the attempts, wins and health left.
TEST(Autoplay, TheTablePrintsEachLevelAtEachDifficulty) {
    harness::AutoplayOptions o = BotOn("0");
    o.human = true;
    std::ostringstream out;
    EXPECT_EQ(harness::RunAutoplayTable(o, 2, out), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("bot: human-like, 2 seeds"), std::string::npos) << text;
    for (const char* row : {"      easy      1", "    normal      1", "      hard      1"})
        EXPECT_NE(text.find(row), std::string::npos) << row << " in\n" << text;
}
