#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "support/TestSupport.h"

namespace {

// A save whose commits fail while armed (as on a full disk): every connection opened meanwhile gets a
// commit hook that turns its commits into rollbacks.
class FailingCommits {
public:
    FailingCommits() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen)); }
    ~FailingCommits() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OnOpen)); }
    FailingCommits(const FailingCommits&) = delete;
    FailingCommits& operator=(const FailingCommits&) = delete;
    static void Arm(bool on) { armed = on; }

private:
    static inline std::atomic<bool> armed{false};
    static int Hook(void*) { return armed ? 1 : 0; }
    static int OnOpen(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_commit_hook(db, &Hook, nullptr);
        return SQLITE_OK;
    }
};

// Adds to the coin balance in the frames it is told to, and keeps what each write answered.
struct Spender : engine::Component {
    int delta = 0;
    int answered = 0;
    void Update() override {
        if (delta == 0) return;
        answered = store::Prefs::AddInt("TotalReward", delta);
        delta = 0;
    }
};

}  // namespace

// A frame's writes that do not reach the disk showed a balance that is not saved: from the next frame
// the game reads back what the save holds, says so once on screen, and a later frame saves again.
TEST(SaveCommit, AFrameWhoseCommitFailsIsToldOnScreenAndReadBackFromTheSave) {
    FailingCommits failing;
    testsupport::TempDir save;
    app::Options options;
    options.saveDir = save.path();
    options.dataDir = testsupport::DataDir();
    auto owned = std::make_unique<app::Game>(options);
    app::Game& game = *owned;
    game.Start();
    game.Frame(1.0 / 60);
    (void)engine::Application::TakeNotices();
    ASSERT_TRUE(game.save().SetInt("TotalReward", 500));
    Spender& spender = game.engine().activeScene()->CreateRoot("Spender").AddComponent<Spender>();

    engine::Log::ClearCapture();
    FailingCommits::Arm(true);
    spender.delta = 250;
    game.Frame(1.0 / 60);
    FailingCommits::Arm(false);
    EXPECT_EQ(spender.answered, 750) << "inside the frame the write joined the frame's transaction";
    EXPECT_EQ(store::Prefs::GetInt("TotalReward"), 500) << "what the game reads now is what the save holds";
    const auto told = engine::Application::TakeNotices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], app::Game::kSaveFailedNotice);
    bool logged = false;
    for (const auto& line : engine::Log::Captured())
        logged = logged || line.text.find("did not reach") != std::string::npos;
    EXPECT_TRUE(logged) << "the cause is in the log";

    // Again, once the disk takes writes: saved, and nothing more on screen. A second failure is not
    // said twice.
    spender.delta = 100;
    game.Frame(1.0 / 60);
    EXPECT_EQ(spender.answered, 600);
    FailingCommits::Arm(true);
    spender.delta = 1;
    game.Frame(1.0 / 60);
    FailingCommits::Arm(false);
    EXPECT_EQ(store::Prefs::GetInt("TotalReward"), 600);
    EXPECT_TRUE(engine::Application::TakeNotices().empty());

    owned.reset();
    std::string error;
    const auto reopened = store::Store::Open(save.path(), &error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(reopened->GetInt("TotalReward"), 600) << "the file holds what the game showed from then on";
}
