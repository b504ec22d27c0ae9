/*
 * Tests scene loading, work posted to the main thread, the opening of web links and saturating
 * addition. The scenes come from a callback that makes one root named after the scene, and a
 * component on such a root notes in g_events what it sees during Frame, which shows where in the
 * frame a load takes effect. The link tests swap the opener for a stub and finish by setting it to
 * null; the last of them runs a script from PATH as a real child process instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "support/TestSupport.h"
#include "support/Services.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Filled by Loader while frames run, so a test clears it before the frame it wants to judge.
std::vector<std::string> g_events;

struct Loader : Component {
    bool requested = false;
    void Update() override {
        if (!requested) {
            requested = true;
            SceneManager::LoadScene("Two");
            g_events.push_back("requested");
        }
    }
    // Notes the active scene later in the frame than the request, which shows whether the switch
    // has happened yet.
    void LateUpdate() override { g_events.push_back("late:" + SceneManager::ActiveSceneName()); }
};

struct Ticker : Component {
    int ticks = 0;
    Routine Tick() {
        // Endless but not blocking: each pass suspends until the wait is over, so ticks grows
        // about once every six frames at 60 frames a second.
        for (;;) {
            co_await WaitSeconds{0.1};
            ++ticks;
        }
    }
    void Start() override { StartRoutine(Tick()); }
};

void BuildScenes(Engine& e) {
    e.SetBuildList({"Zero", "One", "Two"});
    e.SetSceneBuilder([](Scene& s) {
        GameObject& root = s.CreateRoot(s.name() + "Root");
        // Scenes Zero and Two get no Loader, so loading them does not set off another load.
        if (s.name() == "One") root.AddComponent<Loader>();
        return true;
    });
}

}  // namespace

TEST(Scenes, LoadRequestedInUpdateHappensAfterLateUpdate) {
    Engine e;
    BuildScenes(e);
    ASSERT_TRUE(e.LoadSceneNow("One"));
    // Drops whatever was noted during loading, so the two entries expected below belong to the one
    // frame that follows.
    g_events.clear();
    e.Frame(kFrame);
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], "requested");
    EXPECT_EQ(g_events[1], "late:One");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
    // Build indices count from zero in the order of the build list.
    EXPECT_EQ(SceneManager::ActiveBuildIndex(), 2);
    EXPECT_NE(e.Find("/TwoRoot"), nullptr);
    EXPECT_EQ(e.Find("/OneRoot"), nullptr);
}

TEST(Scenes, AsyncLoadCompletesAtTheEndOfTheNextFrame) {
    Engine e;
    BuildScenes(e);
    e.LoadSceneNow("Zero");
    auto op = SceneManager::LoadSceneAsync("One");
    // A whole frame passes with Zero still active, where a plain load would have switched by now;
    // the switch and isDone then come together in the second frame.
    e.Frame(kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Zero");
    EXPECT_FALSE(op->isDone);
    e.Frame(kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "One");
    EXPECT_TRUE(op->isDone);
}

TEST(Scenes, SurvivingObjectKeepsItsRoutinesAcrossLoads) {
    Engine e;
    BuildScenes(e);
    e.LoadSceneNow("Zero");
    GameObject& keeper = e.CreateObject("Keeper");
    auto& t = keeper.AddComponent<Ticker>();
    // Both keeper and t are used after the load, so the object has to outlive the scene that was
    // active when it was made.
    DontDestroyOnLoad(keeper);
    // Twelve frames are 0.2 s, enough for at least one tick of 0.1 s.
    for (int i = 0; i < 12; ++i) e.Frame(kFrame);
    const int before = t.ticks;
    EXPECT_GT(before, 0);
    e.LoadScene(2);
    e.Frame(kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
    for (int i = 0; i < 30; ++i) e.Frame(kFrame);
    // Thirty frames are 0.5 s, or about five ticks; asking for at least four leaves room for
    // rounding and for where the wait stood at the load.
    EXPECT_GT(t.ticks, before + 3);
    EXPECT_EQ(e.Find("Keeper"), &keeper);
}

TEST(Scenes, UnknownSceneIsAnErrorLineNotACrash) {
    Engine e;
    BuildScenes(e);
    e.LoadSceneNow("Zero");
    Log::ClearCapture();
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(7);
    e.Frame(kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Zero");
    // One line for the unknown name and one for index 7, which is past the three scenes in the
    // list.
    EXPECT_EQ(Log::Captured().size(), 2u);
}

TEST(Scenes, PostedWorkRunsOnTheMainThreadInTheNextFrame) {
    Engine e;
    int ran = 0;
    std::thread other([&] { MainThread::Post([&] { ++ran; }); });
    // Once joined, the post has surely been made, so a count still at 0 shows that Post only
    // queues the work and leaves it to Frame.
    other.join();
    EXPECT_EQ(ran, 0);
    e.Frame(kFrame);
    EXPECT_EQ(ran, 1);
}

TEST(ApplicationTest, OnlyWebAddressesAreOpened) {
    testsupport::BoundServices services;  // the test's own services, bound for its length
    std::vector<std::string> opened;
    // Records the address and reports success, so no browser is started.
    Application::SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    // The scheme may be in capitals. Other schemes, a bare option, an empty address, a missing
    // host, a host that starts with a dash and an address holding a space and a semicolon are all
    // refused before the opener is called.
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/privacy", true},  {"http://example.org", true},
        {"HTTPS://example.org", true},          {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},         {"https://a.org/x; rm -rf ~", false},
        {"--help", false},                      {"https://", false},
        {"", false},                            {"https://-x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), 3u);

    // At most 2,048 characters; a refused address is logged escaped and cut short.
    const std::string longest = "https://example.org/" + std::string(Application::kMaxUrlLength - 20, 'a');
    // The prefix is 20 characters, so 2,028 letters bring the address exactly to the limit; the
    // one extra letter below is refused.
    EXPECT_TRUE(Application::OpenURL(longest));
    Log::ClearCapture();
    EXPECT_FALSE(Application::OpenURL(longest + "a"));
    EXPECT_FALSE(Application::OpenURL("https://a.org/\n\x1b[2Jx"));
    EXPECT_FALSE(Application::OpenURL("https://a.org/" + std::string(200000, 'b')));
    const auto lines = Log::Captured();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_LT(line.text.size(), 400u) << line.text;
        EXPECT_EQ(line.text.find('\x1b'), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    }
    // Control characters are written out as visible text, which keeps the entry on one line.
    EXPECT_NE(lines[1].text.find("https://a.org/\\n\\x1b[2Jx"), std::string::npos) << lines[1].text;
    // Three from the table and the longest allowed address; the refused ones did not reach the
    // opener.
    EXPECT_EQ(opened.size(), 4u);
    Application::SetUrlOpener(nullptr);
}

// A link the player pressed that does not open is a short message on screen, not only a log line.
TEST(ApplicationTest, ALinkThatCannotOpenLeavesANoticeForTheScreen) {
    testsupport::BoundServices services;  // the test's own services, bound for its length
    // Empties what may be waiting already, so the list compared below holds this test's notices
    // alone.
    Application::TakeNotices();
    Application::SetUrlOpener([](const std::string&) { return false; });  // no browser
    // This address is valid but the opener fails; the next is refused for its scheme. Each case
    // has its own text.
    EXPECT_FALSE(Application::OpenURL("https://example.org/privacy"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_EQ(Application::TakeNotices(), (std::vector<std::string>{"Could not open the web page: no browser is available.",
                                                                    "This link cannot be opened."}));
    EXPECT_TRUE(Application::TakeNotices().empty()) << "each notice is shown once";
    Application::SetUrlOpener([](const std::string&) { return true; });
    EXPECT_TRUE(Application::OpenURL("https://example.org/privacy"));
    EXPECT_TRUE(Application::TakeNotices().empty());
    Application::SetUrlOpener(nullptr);
}

namespace {

// Children of this process that have exited and not been collected.
int Zombies() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        // In /proc the entries with all-digit names are the processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end between the listing and the read; its stat then reads as an error.
        std::string stat;
        if (FILE* f = std::fopen((e.path() / "stat").c_str(), "r")) {
            char buf[512];
            // The fields needed stand near the start of the line, so cutting it at 512 bytes does
            // no harm.
            stat.assign(buf, std::fread(buf, 1, sizeof buf, f));
            std::fclose(f);
        }
        // For "42 (my app) Z 7 ..." the text after the last bracket reads as state Z and parent 7.
        // Searching from the end also copes with a bracket inside the name.
        const size_t close = stat.rfind(')');  // the command name may hold spaces
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (state == 'Z' && ppid == ::getpid()) ++n;
    }
    return n;
}

}  // namespace

// The system opener is a real child process each time; every one is collected once it exits.
TEST(ApplicationTest, TheSystemOpenerLeavesNoZombies) {
    testsupport::BoundServices services;  // the test's own services, bound for its length
    testsupport::TempDir bin;
    const auto opener = bin.path() / "xdg-open";
    // Stands in for the desktop's opener: it appends its argument as one line to a file beside
    // itself, so lines count the runs.
    testsupport::WriteFile(opener, "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied before PATH is changed, since setenv may invalidate the pointer from getenv.
    const std::string keep = oldPath ? oldPath : "";
    ::setenv("PATH", (bin.str() + ":" + keep).c_str(), 1);
    // Null selects the system opener, which finds the script because its directory now comes first
    // in PATH.
    Application::SetUrlOpener(nullptr);
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(Application::OpenURL("https://example.org/" + std::to_string(i)));
    ::setenv("PATH", keep.c_str(), 1);

    // Generous: this waits for 25 tiny scripts to finish, it does not time them.
    auto lines = [&] {
        std::string text = testsupport::ReadFile(bin.path() / "opened");
        return std::count(text.begin(), text.end(), '\n');
    };
    // Waits for both conditions, because a script writes its line before it exits and is collected
    // later still. Gives up after 1,000 sleeps of 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && (lines() < 25 || Zombies() > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(lines(), 25);
    EXPECT_EQ(Zombies(), 0);
}

TEST(Counts, SumsStopAtThe32BitLimits) {
    struct Case {
        int a, b, sum;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus applies. Lowest plus highest is -1, in range, so it is not clamped.
    for (const Case& c : {Case{2, 3, 5}, Case{2147483647, 1, 2147483647}, Case{2147483647, 2147483647, 2147483647},
                          Case{-2147483647 - 1, -1, -2147483647 - 1}, Case{-2147483647 - 1, 2147483647, -1},
                          Case{100, -200, -100}})
        EXPECT_EQ(engine::AddSaturated(c.a, c.b), c.sum) << c.a << " + " << c.b;
}
