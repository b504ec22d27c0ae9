// The save as the game finds it when it starts: what it keeps, what it sets back, and what it says
// on the player's screen (the front end shows the application's notices) as well as in the log.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Game.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/store/Store.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::Captured())
        if (line.level == engine::LogLevel::Error) out.push_back(line.text);
    return out;
}

void Write(const fs::path& dir, const std::vector<store::Store::Entry>& entries) {
    std::string error;
    auto s = store::Store::Open(dir, &error);
    ASSERT_TRUE(s) << error;
    for (const auto& [k, v] : entries) ASSERT_TRUE(s->SetInt(k, v));
}

app::Options OptionsFor(const fs::path& saveDir) {
    app::Options o;
    o.saveDir = saveDir;
    o.dataDir = testsupport::SourceDir() / "data";
    return o;
}

// A byte flipped on the disk or an edit by hand can leave values the game never writes: only those
// keys go back to a new game's, in one line; every good key is kept.
TEST(SaveAtStart, ValuesOutsideTheirRangesAreSetBackKeyByKeyInOneLine) {
    testsupport::TempDir save;
    Write(save.path(), {{"Level", -54}, {"sound", 2}, {"TotalReward", 1450}, {"WeaponBuyDone3", 1}, {"XP", 30},
                        {"SomethingElse", -9}});
    engine::Log::ClearCapture();
    {
        app::Game game(OptionsFor(save.path()));
        EXPECT_EQ(game.save().GetInt("Level"), 0);
        EXPECT_EQ(game.save().GetInt("sound"), 0);
        EXPECT_EQ(game.save().GetInt("TotalReward"), 1450);
        EXPECT_EQ(game.save().GetInt("WeaponBuyDone3"), 1);
        EXPECT_EQ(game.save().GetInt("XP"), 30);
        EXPECT_EQ(game.save().GetInt("SomethingElse"), -9) << "a key the game does not know is left alone";
    }
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("held values the game never writes; set back to a new game's 0: Level = -54 (0..10), "
                             "sound = 2 (0..1)"),
              std::string::npos)
        << errors[0];
    engine::Log::ClearCapture();
    { app::Game again(OptionsFor(save.path())); }
    EXPECT_TRUE(ErrorLines().empty()) << "the save was mended for good";
}

// A fresh start after a save was set aside, and a save that keeps nothing, are said on screen too.
TEST(SaveAtStart, AFreshStartAndAReadOnlySaveAreSaidOnScreen) {
    const struct {
        const char* what;
        void (*make)(const fs::path& dir);
        const char* screen;
    } cases[] = {
        {"damaged", [](const fs::path& d) { testsupport::WriteFile(d / "save.db", std::string(8192, '\x5a')); },
         "it was set aside and a new game has started"},
        {"read-only",
         [](const fs::path& d) {
             Write(d, {{"Gem", 3}});
             fs::permissions(d / "save.db", fs::perms::owner_read);
         },
         "progress made now will not be kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir save;
        c.make(save.path());
        engine::Log::ClearCapture();
        app::Game game(OptionsFor(save.path()));
        const auto notices = engine::Application::TakeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(c.screen), std::string::npos) << notices[0];
        EXPECT_EQ(ErrorLines().size(), 1u);
    }
}

}  // namespace

#include "harness/Runner.h"

namespace {

// store set is a check like any other: a write that does not reach the save fails the script.
TEST(SaveAtStart, StoreSetFailsWhenTheWriteDoesNotReachTheSave) {
    testsupport::TempDir save;
    Write(save.path(), {{"Gem", 3}});
    fs::permissions(save.path() / "save.db", fs::perms::owner_read);
    harness::RunnerOptions ro;
    ro.game = OptionsFor(save.path());
    ro.keepSaveDir = true;
    harness::Runner runner(ro);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runner.RunText("store set Gem 5\n", "readonly.script"), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("readonly.script:1: expected store set Gem to reach the save"), std::string::npos) << err;
    fs::permissions(save.path() / "save.db", fs::perms::owner_read | fs::perms::owner_write);
    std::string error;
    auto s = store::Store::Open(save.path(), &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->GetInt("Gem"), 3);
}

}  // namespace
