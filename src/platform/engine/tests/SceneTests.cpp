/*
 * Checks when scene loads take effect within a frame, what outlives them, and two neighbours of
 * that logic: work posted from another thread and the filter on opened addresses. The scene tests
 * share BuildScenes, which sets up three scenes whose roots are named after them. Scene One
 * carries a Loader that asks for scene Two from its first Update, and g_events records the order
 * in which its callbacks ran.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string> g_events;

struct Loader : Component {
    bool requested = false;
    void Update() override {
        // One request only: Update runs again in later frames for as long as the scene stays
        // loaded.
        if (!requested) {
            requested = true;
            SceneManager::LoadScene("Two");
            g_events.push_back("requested");
        }
    }
    // The active scene's name in the event shows whether the load had already happened by this
    // point of the frame.
    void LateUpdate() override { g_events.push_back("late:" + SceneManager::ActiveSceneName()); }
};

struct Ticker : Component {
    int ticks = 0;
    Routine Tick() {
        for (;;) {
            co_await WaitSeconds{0.1};
            ++ticks;
        }
    }
    void Start() override { StartRoutine(Tick()); }
};

void BuildScenes(Engine& e) {
    // List order gives the build index, so "Two" is 2 and an index of 7 matches nothing.
    e.SetBuildList({"Zero", "One", "Two"});
    e.SetSceneBuilder([](Scene& s) {
        GameObject& root = s.CreateRoot(s.name() + "Root");
        if (s.name() == "One") root.AddComponent<Loader>();
        return true;
    });
}

}  // namespace

TEST(Scenes, LoadRequestedInUpdateHappensAfterLateUpdate) {
    Engine e;
    BuildScenes(e);
    ASSERT_TRUE(e.LoadSceneNow("One"));
    // g_events is global, so it is emptied to count the events of this one frame.
    g_events.clear();
    e.Frame(kFrame);
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], "requested");
    // Still scene One here, although the load was requested earlier in the same frame.
    EXPECT_EQ(g_events[1], "late:One");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
    EXPECT_EQ(SceneManager::ActiveBuildIndex(), 2);
    EXPECT_NE(e.Find("/TwoRoot"), nullptr);
    EXPECT_EQ(e.Find("/OneRoot"), nullptr);
}

TEST(Scenes, AsyncLoadCompletesAtTheEndOfTheNextFrame) {
    Engine e;
    BuildScenes(e);
    e.LoadSceneNow("Zero");
    auto op = SceneManager::LoadSceneAsync("One");
    // The first frame must leave the old scene in place; the load completes in the second.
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
    // Must come before the load, which would otherwise take the object away with scene Zero.
    DontDestroyOnLoad(keeper);
    for (int i = 0; i < 12; ++i) e.Frame(kFrame);
    const int before = t.ticks;
    EXPECT_GT(before, 0);
    e.LoadScene(2);
    e.Frame(kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
    for (int i = 0; i < 30; ++i) e.Frame(kFrame);
    // Thirty frames are half a second, about five waits of 0.1; asking for four leaves room for a
    // wait that ends a frame late.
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
    // One line for the unknown name and one for the index past the list.
    EXPECT_EQ(Log::Captured().size(), 2u);
}

TEST(Scenes, PostedWorkRunsOnTheMainThreadInTheNextFrame) {
    Engine e;
    int ran = 0;
    std::thread other([&] { MainThread::Post([&] { ++ran; }); });
    // Joining first proves that the work was already posted while ran is still 0, and that only
    // Frame can run it.
    other.join();
    EXPECT_EQ(ran, 0);
    e.Frame(kFrame);
    EXPECT_EQ(ran, 1);
}

TEST(ApplicationTest, OnlyWebAddressesAreOpened) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    // The rows show that a scheme in capitals passes, while a web prefix alone is not enough: an
    // empty host, a host starting with a dash, or a space in the address is refused.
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
    // Equals the number of rows that open, so a refused address never reached the opener.
    EXPECT_EQ(opened.size(), 3u);
    // The opener captures the local list by reference and must not outlive this test.
    Application::SetUrlOpener(nullptr);
}
