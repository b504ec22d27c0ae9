#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the running application knows about itself. The application owns one and binds it with
// Application::Use; the static calls below read the bound one. With none bound each call logs an
// error line and does nothing (reads give the defaults).
struct AppState {
    std::function<bool(const std::string&)> opener;
    std::vector<std::string> opened;
    int quality = 2;
    int difficulty = 1;  // Easy, Normal, Hard
    int sleepTimeout = -2;  // the system's setting
    bool foreground = true;
    std::mutex listenerMutex;
    std::map<int, std::function<void(bool)>> listeners;
    int nextListener = 1;
    std::string pageRequest;           // a front-end page a button asked for ("settings", "controls")
    std::vector<std::string> notices;  // short messages for the player, oldest first
};

// The application around the game: quitting, web addresses, quality, the screen's sleep timeout and
// the foreground/background state that the advert SDK listens to.
class Application {
public:
    static void Quit();

    // Opens an http or https address of at most kMaxUrlLength characters in the system's browser.
    // Anything else is refused with an error line (the address escaped and cut short); the opener is
    // started without a shell, so no address can run a command, and its exit is collected.
    static constexpr size_t kMaxUrlLength = 2048;
    static bool OpenURL(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);
    // Tests and headless runs record addresses instead of starting a browser.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    static const std::vector<std::string>& openedUrls();

    static int qualityLevel();
    static void SetQualityLevel(int level);
    static const std::vector<std::string>& qualityNames();

    // How hard the enemies fight: how soon they shoot, how well they aim, how many shoot at once. The
    // game's damage and rewards are the same at every difficulty.
    static int difficulty();
    static void SetDifficulty(int level);
    static const std::vector<std::string>& difficultyNames();
    // The same levels as the settings file and the command line spell them: "easy", "normal", "hard".
    static const std::vector<std::string>& difficultyKeys();
    // The level a key names, or -1 for none.
    static int DifficultyOfKey(std::string_view key);

    static constexpr int kNeverSleep = -1;
    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    // Focus: false when the game goes to the background. Listeners hear every change.
    static bool inForeground();
    static void SetForeground(bool foreground);
    static int AddFocusListener(std::function<void(bool foreground)> listener);
    static void RemoveFocusListener(int id);

    // Pages that belong to the front end rather than to a scene (the desktop's settings and controls):
    // a scene button asks for one by name; the front end takes the request and shows the page.
    static void RequestPage(const std::string& page);
    static std::string TakePageRequest();  // empty when none

    // A short message the front end shows the player (a link that did not open); the cause is logged
    // where it happens.
    static void Notify(const std::string& text);
    static std::vector<std::string> TakeNotices();

    static void Reset();  // a restarted application

    static void Use(AppState* state);
};

}  // namespace engine
