/*
 * Serves the game's static application calls from one bound AppState: web links, page requests,
 * notices, quality, difficulty, sleep timeout and focus. Use binds the state first; reads fall
 * back to defaults while nothing is bound. Page requests and notices work as mailboxes that one
 * side fills and the other empties by taking. listenerMutex guards the listener map and writes of
 * the foreground flag; the other fields are touched without a lock.
 */
#include "platform/engine/Application.h"

#if !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#if !defined(__EMSCRIPTEN__)
extern char** environ;
#endif

namespace engine {
namespace {

// Borrowed, not owned: the bound state must outlive its binding.
AppState* g_bound = nullptr;

// With nothing bound each call logs an error line and does nothing: reads give the defaults.
AppState* State() {
    if (!g_bound) Log::Error("application: no application's services are bound; the call does nothing");
    return g_bound;
}

#if defined(__EMSCRIPTEN__)
// WebAssembly starts no programs: the browser's front end opens addresses in a new tab through its
// own opener, and the headless runner under node has none.
bool SpawnSystemOpener(const std::string& url) {
    Log::Error("Could not start the system's browser for '" + Log::Printable(url) + "'");
    return false;
}
#else
bool SpawnSystemOpener(const std::string& url) {
    // Arguments as a list: the address is one argv entry, never parsed by a shell.
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting errno, so any nonzero result is a
    // failed start.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Error("Could not start the system's browser for '" + Log::Printable(url) + "'");
        return false;
    }
    // The opener hands the address to the browser and exits; a waiting thread collects its exit
    // status, so no finished opener lingers as a zombie for the rest of the session.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so EINTR tries again; any other error ends the loop.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means the opener was started, not that a page appeared: its exit status is collected
    // but not looked at.
    return true;
}
#endif

}  // namespace

void Application::Use(AppState* state) { g_bound = state; }

// Engine::Current() aborts when no engine exists, so the check makes quitting without one a no-op.
void Application::Quit() {
    if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}

bool Application::IsOpenableUrl(const std::string& url) {
    if (url.size() > kMaxUrlLength) return false;
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool http = lower.rfind("http://", 0) == 0, https = lower.rfind("https://", 0) == 0;
    if (!http && !https) return false;
    const size_t hostStart = http ? 7 : 8;
    if (url.size() <= hostStart) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
    return url[hostStart] != '-';  // never something an opener could read as an option
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Error("Refused to open '" + Log::Printable(url) + "': only http and https addresses of at most " +
                   std::to_string(kMaxUrlLength) + " characters are opened");
        Notify("This link cannot be opened.");
        return false;
    }
    AppState* bound = State();
    if (!bound) return false;
    auto& s = *bound;
    // Recorded before the opener runs, so the list also holds addresses whose opener failed, but
    // none that IsOpenableUrl refused.
    s.opened.push_back(url);
    const bool opened = s.opener ? s.opener(url) : SpawnSystemOpener(url);
    if (!opened) Notify("Could not open the web page: no browser is available.");
    return opened;
}

// There is one slot: a second request before the front end takes the first replaces it.
void Application::RequestPage(const std::string& page) {
    if (AppState* s = State()) s->pageRequest = page;
}

std::string Application::TakePageRequest() {
    std::string page;
    // Swapping with an empty string hands the request over and clears the slot, so it is delivered
    // once.
    if (AppState* s = State()) std::swap(page, s->pageRequest);
    return page;
}

void Application::Notify(const std::string& text) {
    AppState* bound = State();
    if (!bound) return;
    auto& s = *bound;
    s.notices.push_back(text);
    // Nobody reading (a headless run): keep only the latest few.
    if (s.notices.size() > 8) s.notices.erase(s.notices.begin());
}

std::vector<std::string> Application::TakeNotices() {
    std::vector<std::string> out;
    if (AppState* s = State()) std::swap(out, s->notices);
    return out;
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    if (AppState* s = State()) s->opener = std::move(opener);
}
const std::vector<std::string>& Application::openedUrls() {
    // The function returns a reference, so the unbound case needs a list that outlives the call.
    static const std::vector<std::string> none;
    AppState* s = State();
    return s ? s->opened : none;
}

const std::vector<std::string>& Application::qualityNames() {
    static const std::vector<std::string> names{"Low", "Medium", "High"};
    return names;
}
int Application::qualityLevel() {
    AppState* s = State();
    // The fallback reads the initializer in AppState, which keeps the default in one place.
    return s ? s->quality : AppState{}.quality;
}
void Application::SetQualityLevel(int level) {
    // Out-of-range levels go to the nearest end: with three names, 7 becomes 2 and -1 becomes 0.
    if (AppState* s = State()) s->quality = std::clamp(level, 0, static_cast<int>(qualityNames().size()) - 1);
}

const std::vector<std::string>& Application::difficultyNames() {
    static const std::vector<std::string> names{"Easy", "Normal", "Hard"};
    return names;
}
// Index for index the same order as difficultyNames; a key's position is its level.
const std::vector<std::string>& Application::difficultyKeys() {
    static const std::vector<std::string> keys{"easy", "normal", "hard"};
    return keys;
}

// The match is exact and case-sensitive: "hard" gives 2, "Hard" gives -1.
int Application::DifficultyOfKey(std::string_view key) {
    const auto& keys = difficultyKeys();
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() ? -1 : static_cast<int>(found - keys.begin());
}

int Application::difficulty() {
    AppState* s = State();
    return s ? s->difficulty : AppState{}.difficulty;
}
void Application::SetDifficulty(int level) {
    if (AppState* s = State()) s->difficulty = std::clamp(level, 0, static_cast<int>(difficultyNames().size()) - 1);
}

int Application::sleepTimeout() {
    AppState* s = State();
    return s ? s->sleepTimeout : AppState{}.sleepTimeout;
}
void Application::SetSleepTimeout(int value) {
    if (AppState* s = State()) s->sleepTimeout = value;
}

bool Application::inForeground() {
    AppState* s = State();
    return s ? s->foreground : true;
}

// Listeners are copied under the lock and called after it is released, so a listener may add or
// remove listeners without deadlocking on the mutex. One removed in the meantime can still get
// this change from the copy.
void Application::SetForeground(bool foreground) {
    AppState* bound = State();
    if (!bound) return;
    auto& s = *bound;
    std::vector<std::function<void(bool)>> listeners;
    {
        std::lock_guard lock(s.listenerMutex);
        // Setting the same state again notifies nobody.
        if (s.foreground == foreground) return;
        s.foreground = foreground;
        for (auto& [id, l] : s.listeners) listeners.push_back(l);
    }
    for (auto& l : listeners) l(foreground);
}

// Ids count up from 1, which leaves 0 to mean that nothing was added.
int Application::AddFocusListener(std::function<void(bool)> listener) {
    AppState* bound = State();
    if (!bound) return 0;
    auto& s = *bound;
    std::lock_guard lock(s.listenerMutex);
    const int id = s.nextListener++;
    s.listeners[id] = std::move(listener);
    return id;
}

void Application::RemoveFocusListener(int id) {
    AppState* bound = State();
    if (!bound) return;
    auto& s = *bound;
    std::lock_guard lock(s.listenerMutex);
    s.listeners.erase(id);
}

// Difficulty, the opener and the registered listeners survive a reset. The foreground flag is set
// directly, so listeners are not told.
void Application::Reset() {
    AppState* bound = State();
    if (!bound) return;
    auto& s = *bound;
    s.opened.clear();
    s.quality = 2;
    s.sleepTimeout = -2;
    s.pageRequest.clear();
    s.notices.clear();
    std::lock_guard lock(s.listenerMutex);
    s.foreground = true;
}

}  // namespace engine
