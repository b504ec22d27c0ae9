#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness/Autoplay.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The state hashes of a recording, in order: the scenes, the random generator and the clock, every
// few frames.
std::vector<std::string> Hashes(const fs::path& recording) {
    std::vector<std::string> out;
    std::ifstream in(recording);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j.contains("hash")) out.push_back(j["hash"].get<std::string>());
    }
    return out;
}

// The bot plays levels firstLevel to lastLevel (level 1 is a real fight: kills, bodies, a grenade)
// from a fresh save, and the run is recorded.
std::vector<std::string> InThisProcess(const fs::path& recording, int firstLevel, int lastLevel) {
    harness::AutoplayOptions o;
    o.game.dataDir = testsupport::DataDir();
    o.game.recordFile = recording;
    o.firstLevel = firstLevel;
    o.lastLevel = lastLevel;
    std::ostringstream table;
    harness::RunAutoplay(o, table);
    return Hashes(recording);
}

std::vector<std::string> InAFreshProcess(const fs::path& recording, int firstLevel, int lastLevel) {
    const fs::path game = fs::read_symlink("/proc/self/exe").parent_path() / "mission-shooter";
    const std::string command = "'" + game.string() + "' --headless --data '" + testsupport::DataDir().string() +
                                "' --autoplay --levels " + std::to_string(firstLevel) + "-" + std::to_string(lastLevel) + " --record '" +
                                recording.string() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());  // the bot's own result is not what counts here
    return Hashes(recording);
}

}  // namespace

// Whatever the first game left behind (instance slots, kill counters, the brains' wake-up count,
// live brains and cameras, the random generator, the touch input, the advert network) the second
// does not see: each plays exactly as a game of a process of its own does. The first plays levels 0
// to 2 and the second 0 and 1, so the first ends where a fresh game never starts: a count it leaves
// behind (the brains woken, which take turns in sixes, the kills) shows in the second's hashes.
TEST(TwoGames, TwoGamesInARowPlayAsTwoFreshProcessesDo) {
    testsupport::TempDir dir;
    const std::vector<std::string> first = InThisProcess(dir.path() / "first.rec", 0, 2);
    const std::vector<std::string> second = InThisProcess(dir.path() / "second.rec", 0, 1);
    const std::vector<std::string> freshFirst = InAFreshProcess(dir.path() / "freshFirst.rec", 0, 2);
    const std::vector<std::string> freshSecond = InAFreshProcess(dir.path() / "freshSecond.rec", 0, 1);
    ASSERT_FALSE(freshFirst.empty()) << "the fresh games recorded real runs";
    ASSERT_NE(freshFirst, freshSecond) << "the two games play different runs";
    EXPECT_EQ(first, freshFirst);
    EXPECT_EQ(second, freshSecond);
}
