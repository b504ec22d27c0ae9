/*
 * Plays an advert and consent network inside the process. Calls from the game change records in
 * one mutex-guarded Sim and queue the answer as work, which runs later with the mutex released, on
 * a thread of the Sim's own or, when threadless, inside Step or Pump. Work falls due by the frames
 * Step counts in deterministic mode, and by the steady clock otherwise. The control functions
 * further down act for the player, closing adverts, paying rewards and answering forms through the
 * same queue. A network has to be bound with Use first, because calls find their Sim through that
 * binding.
 */
#include "platform/adsdk/Simulator.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"

namespace adsdk {

// Reaches the private parts of the handle classes.
struct SimAccess {
    // The handle constructors are not public and std::make_shared would call them from inside the
    // library, so the object is made with new here, in the struct the handles name as a friend.
    template <class T>
    static std::shared_ptr<T> MakeAd(int id, AdKind kind, std::string unit, std::shared_ptr<const ResponseInfo> r) {
        return std::shared_ptr<T>(new T(id, kind, std::move(unit), std::move(r)));
    }
    static std::shared_ptr<BannerView> MakeBanner(int id) { return std::shared_ptr<BannerView>(new BannerView(id)); }
    static std::shared_ptr<ConsentForm> MakeForm(int id) { return std::shared_ptr<ConsentForm>(new ConsentForm(id)); }
};

namespace {

using Clock = std::chrono::steady_clock;

// One piece of work owed by the network. Schedule fills in either dueFrame or dueTime, by the mode
// at that moment, and the other keeps its default of frame 0 or the clock's epoch. So work queued
// before a change of mode counts as due at once in the new mode. seq gives the order in which work
// was queued.
struct Pending {
    long long dueFrame = 0;
    Clock::time_point dueTime;
    uint64_t seq = 0;
    std::function<void()> work;
};

// Everything the SDK knows about one full-screen advert.
struct AdRecord {
    std::weak_ptr<FullScreenAd> handle;
    AdKind kind;
    std::string unitId;
    // Set by the first ShowAd, even one that the settings make fail, and not cleared when the
    // advert closes: a handle can be shown once.
    bool shown = false;
    bool destroyed = false;
    bool rewardPaid = false;
    std::function<void(const Reward&)> onReward;
    std::vector<FullScreenAdEvents> handlers;
};

struct BannerRecord {
    std::string unitId;
    AdSize size;
    AdPosition position;
    bool loaded = false;
};

// All of one network's state. The mutex m guards the fields and is not recursive, so game
// callbacks have to run with it released: most of the calls they are likely to make take it again.
struct Sim {
    std::mutex m;
    std::condition_variable wake;       // the SDK thread: new work, a step, or stop
    std::condition_variable stepDone;   // the stepping thread: the step is delivered

    Settings settings;
    bool deterministic = false;
    long long frame = 0;
    // The handshake between Step and the SDK thread: Step sets it and waits, and the thread clears
    // it once nothing more is due in the current frame.
    bool stepRequested = false;
    uint64_t seq = 0;
    std::vector<Pending> queue;

    std::thread worker;
    bool stop = false;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    bool threadless = true;  // no threads in this build: the frame pumps the SDK's work
#else
    bool threadless = false;
#endif

    // Shared by adverts, banners and consent forms. It starts at 1, which leaves 0 free to mean
    // that no form is shown and to mark a banner made with no network bound.
    int nextId = 1;
    // Showing or destroying an advert marks its record and does not erase it; only Reset empties
    // the map. Events queued earlier can therefore still find their handlers.
    std::map<int, AdRecord> ads;
    std::vector<int> shown;  // open full-screen adverts, top last
    std::map<int, BannerRecord> banners;
    std::vector<LoadRecord> loads;
    int initializeCount = 0;

    std::map<int, std::function<void(AppState)>> appStateHandlers;
    int nextAppStateHandler = 1;
    // Zero until the first Subscribe adds the focus listener. Reset leaves it alone, so that later
    // subscribers do not add a second listener and hear each change twice.
    int focusListener = 0;

    int consentStatus = 0;
    bool consentStatusSet = false;  // by `consent status N` or the consent setting
    bool consentUpdated = false;
    std::optional<ConsentRequestParameters> lastConsent;
    int shownForm = 0;
    std::function<void(Error)> formDismissed;
    // Where the user's answer is kept on the device, as a consent service keeps it between runs;
    // empty: nowhere (answers last as long as the network).
    std::filesystem::path memoryFile;

    ~Sim() {
        {
            // stop changes under the lock so that the thread cannot check it, miss the change and
            // then fall asleep. The join has to finish before the members go, since the thread
            // uses them.
            std::lock_guard lock(m);
            stop = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }
};

}  // namespace

struct NetworkState {
    Sim sim;
    // Told each answer the player gives (a recording notes them); main thread only, as the answers are.
    std::function<void(const std::string&)> answerObserver;
};

namespace {
// Not owned: a network has to outlive its binding.
std::atomic<Network*> g_bound{nullptr};
}  // namespace

// The SDK thread's callbacks reach the network too, hence the atomic binding.
NetworkState* BoundState() {
    // Pairs with the release store in Use, so a thread that sees the pointer also sees the network
    // fully built.
    Network* n = g_bound.load(std::memory_order_acquire);
    return n ? n->state_.get() : nullptr;
}

namespace {

// With no network bound each call logs an error line and does nothing: nothing loads, nothing shows.
Sim* S() {
    NetworkState* n = BoundState();
    if (!n) engine::Log::Error("adverts: no application's services are bound; the advert call does nothing");
    return n ? &n->sim : nullptr;
}

Error MakeError(const std::string& text) { return std::make_shared<const AdError>(AdError{text}); }

void Run(const std::function<void()>& work) {
    // Keeps a callback that throws a std::exception from ending the SDK thread, and with it the
    // process; the work queued behind it still gets its turn.
    try {
        work();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("An advert SDK callback failed: ") + e.what());
    }
}

// The SDK thread.
void WorkerLoop(Sim& s) {
    std::unique_lock lock(s.m);
    while (!s.stop) {
        // The mode is read afresh on each turn of the loop, because SetDeterministic may change it
        // while the lock is released for a wait or a callback.
        if (s.deterministic) {
            // A wake-up here may only mean that Schedule added work. Without a step request
            // nothing is delivered, so callbacks run at a known point of the frame.
            if (!s.stepRequested) {
                s.wake.wait(lock);
                continue;
            }
            // Among the entries that are due, the one queued first wins, whatever their due
            // frames. Two loads both due in frame 13 are answered in the order they were asked
            // for.
            auto best = s.queue.end();
            for (auto it = s.queue.begin(); it != s.queue.end(); ++it)
                if (it->dueFrame <= s.frame && (best == s.queue.end() || it->seq < best->seq)) best = it;
            // Reached only after a fresh search following each delivery, so zero-latency work
            // queued by a callback goes out in the same step. Clearing the request is what lets
            // the waiting Step return.
            if (best == s.queue.end()) {
                s.stepRequested = false;
                s.stepDone.notify_all();
                continue;
            }
            // The work is moved out and its entry erased before the lock is released. Once it is
            // released another thread or the callback itself may add to the queue, and the
            // iterator would no longer be valid.
            auto work = std::move(best->work);
            s.queue.erase(best);
            lock.unlock();
            Run(work);
            lock.lock();
        } else {
            // Answers the waiting Step, which would otherwise stay blocked, as the clock mode has
            // no other place that clears the request.
            if (s.stepRequested) {  // a step asked for just before the mode changed
                s.stepRequested = false;
                s.stepDone.notify_all();
            }
            if (s.queue.empty()) {
                s.wake.wait(lock);
                continue;
            }
            // The earliest due time goes first, and equal times fall back on queue order.
            auto best = std::min_element(s.queue.begin(), s.queue.end(), [](const Pending& a, const Pending& b) {
                return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.seq < b.seq;
            });
            if (best->dueTime > Clock::now()) {
                // Copy the time: the queue may grow (and move its entries) while the lock is released.
                const Clock::time_point due = best->dueTime;
                // Schedule's notify ends this wait early, so work queued meanwhile with a shorter
                // latency is not held up behind the entry chosen here; the loop then chooses
                // again.
                s.wake.wait_until(lock, due);
                continue;
            }
            auto work = std::move(best->work);
            s.queue.erase(best);
            lock.unlock();
            Run(work);
            lock.lock();
        }
    }
}

// Caller holds s.m.
void EnsureWorker(Sim& s) {
    // The thread starts with the first work that needs it. Shutdown moves the thread object out,
    // which makes it not joinable, so the next Schedule after a shutdown starts a new one.
    if (!s.threadless && !s.worker.joinable()) {
        s.stop = false;
        s.worker = std::thread(WorkerLoop, std::ref(s));
    }
}

// Caller holds s.m.
void Schedule(Sim& s, double latencySeconds, std::function<void()> work) {
    EnsureWorker(s);
    Pending p;
    p.seq = s.seq++;
    p.work = std::move(work);
    // Settings are clamped when made; this keeps the clock arithmetic in range whatever reaches here.
    const double latency = latencySeconds > 0 ? std::min(latencySeconds, kMaxLatencySeconds) : 0.0;
    // Frames count as sixtieths of a second. A latency of 0.05 s is 3 frames, so work queued at
    // frame 7 is due at frame 10 and goes out in the third Step from then. Zero latency gives the
    // current frame: from a callback that means the same step, from elsewhere the next one. A
    // negative or NaN latency has already become 0 above.
    if (s.deterministic)
        p.dueFrame = s.frame + std::llround(latency * 60.0);
    else
        p.dueTime = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(latency));
    s.queue.push_back(std::move(p));
    s.wake.notify_all();
}

// Runs every handler set of an advert for one event, on the SDK thread, outside the lock.
void Fire(int adId, const std::function<void(const FullScreenAdEvents&)>& call) {
    std::vector<FullScreenAdEvents> handlers;
    {
        Sim* bound = S();
        if (!bound) return;
        Sim& s = *bound;
        std::lock_guard lock(s.m);
        auto it = s.ads.find(adId);
        if (it == s.ads.end()) return;
        // The sets are copied under the lock so that handlers can call back into the SDK. A set
        // added while the event is going out does not hear it.
        handlers = it->second.handlers;
    }
    for (auto& h : handlers) call(h);
}

bool FillFor(const Settings& st, AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return st.fillBanner;
        case AdKind::Interstitial: return st.fillInterstitial;
        case AdKind::Rewarded: return st.fillRewarded;
        case AdKind::AppOpen: return st.fillAppOpen;
    }
    return false;
}

// Settles the outcome at the time of the call and queues only its delivery, so settings changed
// during the latency do not alter it. An invalid unit id gives an error whatever the fill setting.
// Otherwise fill gives an advert, and no fill gives the configured error or, with emptyResult,
// neither an advert nor an error.
template <class T>
void LoadFullScreen(AdKind kind, const std::string& unitId, const AdRequest& request,
                    std::function<void(std::shared_ptr<T>, Error)> callback) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // Recorded before the outcome is known, so LoadRequests lists failed loads too.
    s.loads.push_back({kind, unitId, {request.keywords.begin(), request.keywords.end()}});
    const Settings& st = s.settings;
    std::shared_ptr<T> ad;
    Error error;
    if (!IsValidUnitId(unitId)) {
        error = MakeError("Invalid ad unit ID: '" + unitId + "'.");
    } else if (FillFor(st, kind)) {
        const int id = s.nextId++;
        std::shared_ptr<const ResponseInfo> response;
        if (st.responseInfo)
            response = std::make_shared<const ResponseInfo>(ResponseInfo{
                "{ ResponseId: sim-" + std::to_string(id) + ", Adapter: simulated, Unit: " + unitId + " }"});
        ad = SimAccess::MakeAd<T>(id, kind, unitId, std::move(response));
        AdRecord rec;
        rec.handle = ad;
        rec.kind = kind;
        rec.unitId = unitId;
        s.ads.emplace(id, std::move(rec));
    } else if (!st.emptyResult) {
        error = MakeError(st.errorText);
    }
    // The queued work holds the advert's shared pointer, which keeps the handle alive until the
    // callback has received it.
    Schedule(s, st.latency, [callback = std::move(callback), ad, error] {
        if (callback) callback(ad, error);
    });
}

// Takes these exact lower-case spellings. The comma expression stores the value and then returns
// true; text it does not know leaves *out as it was.
bool ParseBool(const std::string& v, bool* out) {
    if (v == "1" || v == "true" || v == "on" || v == "yes") return *out = true, true;
    if (v == "0" || v == "false" || v == "off" || v == "no") return *out = false, true;
    return false;
}

// The whole text has to be a number: "1.5" passes, while "1.5s", " 1.5" and an empty text fail.
// from_chars also reads "inf" and "nan", which the last check turns away.
bool ParseDouble(const std::string& v, double* out) {
    if (v.empty()) return false;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, *out);
    return ec == std::errc() && p == end && std::isfinite(*out);
}

// As strict as ParseDouble. A number too large for 64 bits comes back as an error from from_chars,
// not as a wrapped value.
bool ParseInt64(const std::string& v, int64_t* out) {
    if (v.empty()) return false;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, *out);
    return ec == std::errc() && p == end;
}

// Caller holds s.m.
void ApplyConsentSetting(Sim& s) {
    // A negative setting means that no status was chosen, and the current one stays. Raising
    // consentStatusSet stops Update from replacing the chosen status with a remembered or derived
    // one.
    if (s.settings.consentStatus >= 0) {
        s.consentStatus = s.settings.consentStatus;
        s.consentStatusSet = true;
    }
}

}  // namespace

const char* ToString(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::AppOpen: return "app open";
    }
    return "?";
}

const char* ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    return "?";
}

const char* ToString(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

// Accepts the prefix, 16 digits, a slash and 10 digits. That is 8 + 16 + 1 + 10 = 35 characters,
// with the slash at index 24. Checking the length first keeps the indexing below in range.
bool IsValidUnitId(const std::string& unitId) {
    static const std::string prefix = "app-pub-";
    if (unitId.size() != prefix.size() + 16 + 1 + 10 || unitId.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < unitId.size(); ++i) {
        const bool slot = i == prefix.size() + 16;
        // The cast matters for bytes above 127: std::isdigit is undefined for negative values,
        // which a signed char could give.
        if (slot ? unitId[i] != '/' : !std::isdigit(static_cast<unsigned char>(unitId[i]))) return false;
    }
    return true;
}

// ---- full-screen adverts ------------------------------------------------------------------------

bool FullScreenAd::CanShowAd() const {
    // The answer comes from the network's record and not from the handle, so a handle kept across
    // a Reset, or used with no network bound, reports false.
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    auto it = s.ads.find(id_);
    return it != s.ads.end() && !it->second.shown && !it->second.destroyed;
}

void FullScreenAd::Destroy() {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // Only a mark. Events already queued still reach the handlers, and an advert that is open
    // stays on the shown list until CloseShown takes it off.
    if (auto it = s.ads.find(id_); it != s.ads.end()) it->second.destroyed = true;
}

void FullScreenAd::AddEventHandlers(FullScreenAdEvents handlers) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    if (auto it = s.ads.find(id_); it != s.ads.end()) it->second.handlers.push_back(std::move(handlers));
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    auto it = s.ads.find(id_);
    if (it == s.ads.end()) return;
    AdRecord& rec = it->second;
    // The queued work captures this copy and not the handle, which the game may have released by
    // the time the work runs.
    const int id = id_;
    if (rec.shown || rec.destroyed) {
        // The failure is queued and not called from here: the lock is held, and Fire takes it too.
        Schedule(s, 0, [id] {
            auto err = MakeError("The ad is not ready to be shown.");
            Fire(id, [&](const FullScreenAdEvents& h) { if (h.fullScreenContentFailed) h.fullScreenContentFailed(err); });
        });
        return;
    }
    // Set before the showFail test, so a show that fails uses the advert up and the game has to
    // load another.
    rec.shown = true;
    if (s.settings.showFail) {
        Schedule(s, 0, [id, text = s.settings.showError] {
            auto err = MakeError(text);
            Fire(id, [&](const FullScreenAdEvents& h) { if (h.fullScreenContentFailed) h.fullScreenContentFailed(err); });
        });
        return;
    }
    // Kept for EarnReward to call later; opening the advert pays nothing. It is empty for the
    // kinds that pass nullptr.
    rec.onReward = std::move(onReward);
    s.shown.push_back(id);
    const AdValue value{s.settings.paidValue, s.settings.currency};
    // One piece of work fires all three events, so handlers hear opened, impression and paid in
    // that order with no other work between them. The paid value was copied at the time of the
    // show.
    Schedule(s, 0, [id, value] {
        Fire(id, [](const FullScreenAdEvents& h) { if (h.fullScreenContentOpened) h.fullScreenContentOpened(); });
        Fire(id, [](const FullScreenAdEvents& h) { if (h.impressionRecorded) h.impressionRecorded(); });
        Fire(id, [&](const FullScreenAdEvents& h) { if (h.paid) h.paid(value); });
    });
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback) {
    LoadFullScreen<InterstitialAd>(AdKind::Interstitial, unitId, request, std::move(callback));
}

void RewardedAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback) {
    LoadFullScreen<RewardedAd>(AdKind::Rewarded, unitId, request, std::move(callback));
}

void AppOpenAd::Load(const std::string& unitId, ScreenOrientation, const AdRequest& request, LoadCallback callback) {
    LoadFullScreen<AppOpenAd>(AdKind::AppOpen, unitId, request, std::move(callback));
}

// ---- banners ------------------------------------------------------------------------------------

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, AdPosition position) {
    Sim* bound = S();
    // The caller gets a usable handle and not null. Its id of 0 matches no record, so LoadAd and
    // Destroy on it do nothing even if a network is bound later.
    if (!bound) return SimAccess::MakeBanner(0);
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    const int id = s.nextId++;
    // The record does not follow the handle's lifetime. A banner stays in the network after its
    // last shared pointer goes, until Destroy or Reset removes it.
    s.banners.emplace(id, BannerRecord{unitId, size, position, false});
    return SimAccess::MakeBanner(id);
}

void BannerView::LoadAd(const AdRequest& request) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    auto it = s.banners.find(id_);
    if (it == s.banners.end()) return;
    s.loads.push_back({AdKind::Banner, it->second.unitId, {request.keywords.begin(), request.keywords.end()}});
    // A banner has no load callback, so an invalid unit id or a lack of fill shows only in that
    // loaded is not set. A banner filled by an earlier load stays loaded.
    if (!IsValidUnitId(it->second.unitId) || !s.settings.fillBanner) return;
    Schedule(s, s.settings.latency, [id = id_] {
        Sim* bound = S();
        if (!bound) return;
        Sim& s = *bound;
        std::lock_guard lock(s.m);
        // Looked up again by id, because the banner may have been destroyed during the latency;
        // that must not bring it back.
        if (auto b = s.banners.find(id); b != s.banners.end()) b->second.loaded = true;
    });
}

void BannerView::Destroy() {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    s.banners.erase(id_);
}

// ---- initialisation and application state -------------------------------------------------------

void MobileAds::Initialize(std::function<void()> onComplete) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // Counts calls, whether or not their completion has been delivered yet.
    ++s.initializeCount;
    Schedule(s, s.settings.initLatency, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
}

int AppStateEvents::Subscribe(std::function<void(AppState)> handler) {
    Sim* bound = S();
    if (!bound) return 0;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    if (!s.focusListener) {
        // The application's focus changes reach subscribers on the SDK thread, through the queue.
        s.focusListener = engine::Application::AddFocusListener([](bool foreground) {
            // The listener captures no Sim and asks for the bound network each time, so it holds
            // no reference to one that may have ended.
            Sim* bound = S();
            if (!bound) return;
            Sim& s = *bound;
            std::lock_guard lock(s.m);
            const AppState state = foreground ? AppState::Foreground : AppState::Background;
            Schedule(s, 0, [state] {
                std::vector<std::function<void(AppState)>> handlers;
                {
                    Sim* bound = S();
                    if (!bound) return;
                    Sim& s = *bound;
                    std::lock_guard lock(s.m);
                    // The handlers are gathered at delivery and not when the focus changed, so one
                    // that unsubscribed in between is left out. The map is ordered by id, which
                    // makes this the order of subscription.
                    for (auto& [id, h] : s.appStateHandlers) handlers.push_back(h);
                }
                for (auto& h : handlers) h(state);
            });
        });
    }
    const int id = s.nextAppStateHandler++;
    s.appStateHandlers[id] = std::move(handler);
    return id;
}

void AppStateEvents::Unsubscribe(int id) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // A handler that the SDK thread has already copied for a change may still run after this
    // returns.
    s.appStateHandlers.erase(id);
}

// ---- consent ------------------------------------------------------------------------------------

namespace {

// The remembered answer: one line, "agreed" or "declined". Anything else is no answer.
std::optional<bool> ReadConsentMemory(const std::filesystem::path& file) {
    if (file.empty()) return std::nullopt;
    // One word and a newline; anything that is not a small regular file is no answer.
    const engine::FileBytes text = engine::ReadWholeFile(file, 64);
    if (text.status == engine::FileBytes::Refused)
        engine::Log::Warning("consent: " + engine::Log::Printable(file.string()) + " " + text.reason +
                             "; asking for consent anew");
    std::istringstream in(text.bytes);
    std::string word;
    // Empty or blank text gives no word. Only the first word counts, and it has to match exactly.
    if (!(in >> word)) return std::nullopt;
    if (word == "agreed") return true;
    if (word == "declined") return false;
    return std::nullopt;
}

// Writes beside the file and renames over it, so the earlier answer stays in place until the new
// text is written. The inner block closes the stream before the rename, and a rename that fails
// leaves the old answer standing and removes the temporary file.
void WriteConsentMemory(const std::filesystem::path& file, bool agreed) {
    if (file.empty()) return;
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << (agreed ? "agreed" : "declined") << "\n";
        if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters& parameters, std::function<void(Error)> callback) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    s.lastConsent = parameters;
    Error error;
    // A configured error leaves consentUpdated and the status as they were. If no update has
    // succeeded before, no form is available either.
    if (!s.settings.consentError.empty()) {
        error = MakeError(s.settings.consentError);
    } else {
        // The status changes now, ahead of the callback. The test on ReadConsentMemory below asks
        // whether there is an answer, not which one: "declined" gives Obtained just as "agreed"
        // does, because the user has been asked. With neither a chosen status nor an answer, the
        // debug geography decides.
        s.consentUpdated = true;
        // An answer the user gave on an earlier run stands; an explicit status setting wins over it.
        if (!s.consentStatusSet && ReadConsentMemory(s.memoryFile))
            s.consentStatus = static_cast<int>(ConsentStatus::Obtained);
        else if (!s.consentStatusSet)
            s.consentStatus = parameters.debugSettings.debugGeography == DebugGeography::Eea
                                  ? static_cast<int>(ConsentStatus::Required)
                                  : static_cast<int>(ConsentStatus::NotRequired);
    }
    Schedule(s, s.settings.latency, [callback = std::move(callback), error] {
        if (callback) callback(error);
    });
}

bool ConsentInformation::IsConsentFormAvailable() {
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // Needs a successful Update since the last Reset, whatever the form setting says.
    return s.consentUpdated && s.settings.formAvailable;
}

ConsentStatus ConsentInformation::GetConsentStatus() {
    Sim* bound = S();
    if (!bound) return ConsentStatus::Unknown;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    return static_cast<ConsentStatus>(s.consentStatus);
}

void ConsentForm::Load(std::function<void(std::shared_ptr<ConsentForm>, Error)> callback) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    std::shared_ptr<ConsentForm> form;
    Error error;
    // The configured error comes first, then availability by the same test as
    // IsConsentFormAvailable, and only then is a form made. As with adverts, the result is fixed
    // here and delivered after the latency.
    if (!s.settings.formError.empty())
        error = MakeError(s.settings.formError);
    else if (!s.consentUpdated || !s.settings.formAvailable)
        error = MakeError("No consent form is available.");
    else
        form = SimAccess::MakeForm(s.nextId++);
    Schedule(s, s.settings.latency, [callback = std::move(callback), form, error] {
        if (callback) callback(form, error);
    });
}

void ConsentForm::Show(std::function<void(Error)> onDismissed) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // One form can be up at a time. A second Show is refused through its own callback, and the
    // first form's callback is not touched.
    if (!s.settings.formShowError.empty() || s.shownForm) {
        Error error = MakeError(s.shownForm ? "A consent form is already shown." : s.settings.formShowError);
        Schedule(s, 0, [onDismissed = std::move(onDismissed), error] {
            if (onDismissed) onDismissed(error);
        });
        return;
    }
    // Nothing is queued on success: the callback is parked until DismissConsentForm or
    // AnswerConsentForm ends the form.
    s.shownForm = id_;
    s.formDismissed = std::move(onDismissed);
}

// ---- control ------------------------------------------------------------------------------------

bool ConfigureOne(const std::string& keyValue, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Splits at the first equals sign, so a value may contain more of them. A value may also be
    // empty: "consent_error=" clears that error, and Update succeeds again.
    const size_t eq = keyValue.find('=');
    if (eq == std::string::npos || eq == 0) return fail("expected KEY=VALUE, got '" + keyValue + "'");
    const std::string key = keyValue.substr(0, eq), value = keyValue.substr(eq + 1);

    Sim* bound = S();
    if (!bound) return fail("no advert network is bound");
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    Settings& st = s.settings;
    bool b = false;
    double d = 0;
    int64_t n = 0;
    // The field is assigned only after the text has parsed, so a refused value leaves the setting
    // as it was.
    auto boolKey = [&](bool& field) {
        if (!ParseBool(value, &b)) return fail("'" + key + "' takes 0 or 1, got '" + value + "'");
        field = b;
        return true;
    };
    auto secondsKey = [&](double& field) {
        if (!ParseDouble(value, &d) || d < 0)
            return fail("'" + key + "' takes seconds (0 or more), got '" + engine::Log::Printable(value) + "'");
        // Beyond a day nothing would ever be delivered in a session, and the clocks would overflow.
        if (d > kMaxLatencySeconds) {
            engine::Log::Info("advert network: '" + key + "' of " + engine::Log::Printable(value) +
                              " s is more than a day; using one day");
            d = kMaxLatencySeconds;
        }
        field = d;
        return true;
    };
    if (key == "fill") {
        if (!ParseBool(value, &b)) return fail("'fill' takes 0 or 1, got '" + value + "'");
        // Sets the four kinds together, so order matters within a list: "fill=0,fill.rewarded=1"
        // leaves only rewarded adverts filled, while the reverse order leaves none.
        st.fillBanner = st.fillInterstitial = st.fillRewarded = st.fillAppOpen = b;
        return true;
    }
    if (key == "fill.banner") return boolKey(st.fillBanner);
    if (key == "fill.interstitial") return boolKey(st.fillInterstitial);
    if (key == "fill.rewarded") return boolKey(st.fillRewarded);
    if (key == "fill.appopen") return boolKey(st.fillAppOpen);
    if (key == "latency") return secondsKey(st.latency);
    if (key == "init_latency") return secondsKey(st.initLatency);
    if (key == "countdown") return secondsKey(st.countdown);
    if (key == "error") return st.errorText = value, true;
    if (key == "empty_result") return boolKey(st.emptyResult);
    if (key == "response") return boolKey(st.responseInfo);
    if (key == "show_fail") return boolKey(st.showFail);
    if (key == "show_error") return st.showError = value, true;
    if (key == "reward_type") return st.rewardType = value, true;
    if (key == "reward_amount") {
        if (!ParseDouble(value, &d)) return fail("'reward_amount' takes a number, got '" + value + "'");
        st.rewardAmount = d;
        return true;
    }
    if (key == "reward_twice") return boolKey(st.rewardTwice);
    if (key == "paid_value") {
        if (!ParseInt64(value, &n)) return fail("'paid_value' takes an integer, got '" + value + "'");
        st.paidValue = n;
        return true;
    }
    if (key == "currency") return st.currency = value, true;
    if (key == "consent") {
        if (!ParseInt64(value, &n) || n < 0 || n > 3) return fail("'consent' takes a status 0 to 3, got '" + value + "'");
        st.consentStatus = static_cast<int>(n);
        // Takes effect at once, without waiting for an Update, and from then on wins over a
        // remembered answer.
        ApplyConsentSetting(s);
        return true;
    }
    if (key == "form") return boolKey(st.formAvailable);
    if (key == "consent_error") return st.consentError = value, true;
    if (key == "form_error") return st.formError = value, true;
    if (key == "form_show_error") return st.formShowError = value, true;
    return fail("unknown advert setting '" + key + "'");
}

// Applies the pairs from left to right and stops at the first bad one; the pairs before it stay
// applied. Empty pieces are skipped, so an empty string or a trailing comma is accepted. A text
// value with a comma in it cannot pass through here, only through ConfigureOne.
bool Configure(const std::string& settings, std::string* error) {
    size_t start = 0;
    while (start <= settings.size()) {
        size_t comma = settings.find(',', start);
        if (comma == std::string::npos) comma = settings.size();
        const std::string pair = settings.substr(start, comma - start);
        if (!pair.empty() && !ConfigureOne(pair, error)) return false;
        start = comma + 1;
    }
    return true;
}

Settings CurrentSettings() {
    Sim* bound = S();
    if (!bound) return Settings{};
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    return s.settings;
}

Network::Network() : state_(std::make_unique<NetworkState>()) {}
Network::~Network() = default;  // the state's end stops its thread

// Null unbinds. The swap does not stop the previous network's thread, whose callbacks look the
// binding up afresh; that is why ~ServiceBinding calls Shutdown before it rebinds.
void Use(Network* network) { g_bound.store(network, std::memory_order_release); }

// Replaces the whole set without ConfigureOne's checks; Schedule bounds the latencies when they
// are used.
void ApplySettings(const Settings& settings) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    s.settings = settings;
    ApplyConsentSetting(s);
}

void ResetSettings() {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    s.settings = Settings{};
    // The current status stays until the next Update, which is now free to work it out again.
    s.consentStatusSet = false;
}

void SetDeterministic(bool on) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    s.deterministic = on;
    // The thread may be asleep in the other mode's wait and has to look at the mode again.
    s.wake.notify_all();
}

bool Deterministic() {
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    return s.deterministic;
}

// Threadless: runs, on this thread, every piece of work that is due (by frame in deterministic
// mode, by the clock otherwise), in the order the SDK thread would, including work that the work
// itself makes due at once.
static void DeliverDue(Sim& s) {
    std::unique_lock lock(s.m);
    for (;;) {
        auto best = s.queue.end();
        // Read again in each round, so work that falls due while a callback runs is delivered in
        // the same call.
        const Clock::time_point now = Clock::now();
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
            const bool due = s.deterministic ? it->dueFrame <= s.frame : it->dueTime <= now;
            if (!due) continue;
            const bool earlier = best == s.queue.end() ||
                                 (s.deterministic || it->dueTime == best->dueTime ? it->seq < best->seq : it->dueTime < best->dueTime);
            if (earlier) best = it;
        }
        if (best == s.queue.end()) return;
        auto work = std::move(best->work);
        s.queue.erase(best);
        lock.unlock();
        Run(work);
        lock.lock();
    }
}

void SetThreadless(bool on) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    {
        // The lock is dropped before Shutdown, which takes it itself and waits for a thread that
        // needs it too.
        std::lock_guard lock(s.m);
        if (s.threadless == on) return;
    }
    if (on) Shutdown();  // what the thread owed stays queued for the pump
    std::lock_guard lock(s.m);
    s.threadless = on;
    // Work left over from the threadless time would otherwise wait until the next Schedule started
    // a thread.
    if (!on && !s.queue.empty()) EnsureWorker(s);
}

bool Threadless() {
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    return s.threadless;
}

void Pump() {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    {
        std::lock_guard lock(s.m);
        // In deterministic mode Step does the delivering, so a Pump there must not hand out work
        // between steps.
        if (!s.threadless || s.deterministic) return;
    }
    DeliverDue(s);
}

// Moves deterministic time on by one frame and returns only when all that is due has been
// delivered. It must not be called from a callback on the SDK thread, which would then wait for
// itself.
void Step() {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::unique_lock lock(s.m);
    if (!s.deterministic) return;
    ++s.frame;
    if (s.threadless) {
        lock.unlock();
        DeliverDue(s);
        return;
    }
    // Nothing owed this frame: no need to wake the SDK thread and wait for it.
    const bool owed = std::any_of(s.queue.begin(), s.queue.end(), [&](const Pending& p) { return p.dueFrame <= s.frame; });
    if (!owed) return;
    EnsureWorker(s);
    s.stepRequested = true;
    s.wake.notify_all();
    // Waiting releases the lock so that the SDK thread can work. The test on stop lets a Shutdown
    // from another thread end the wait.
    s.stepDone.wait(lock, [&] { return !s.stepRequested || s.stop; });
}

void Reset() {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // Owed callbacks are dropped, not delivered. The settings, the mode, the frame count, the
    // consent file and the thread stay. nextId stays too, so a handle from before the reset cannot
    // match an advert or banner made after it.
    s.queue.clear();
    s.ads.clear();
    s.shown.clear();
    s.banners.clear();
    s.loads.clear();
    s.initializeCount = 0;
    s.appStateHandlers.clear();
    s.consentStatus = 0;
    s.consentStatusSet = false;
    s.consentUpdated = false;
    s.lastConsent.reset();
    s.shownForm = 0;
    s.formDismissed = nullptr;
    ApplyConsentSetting(s);
}

// Returns once the SDK thread has finished the callback it was in, and leaves undelivered work in
// the queue. The thread is moved out under the lock but joined without it, since it needs the lock
// to leave its loop. It must not be called from that thread, because a thread cannot join itself.
void Shutdown() {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::thread worker;
    {
        std::lock_guard lock(s.m);
        s.stop = true;
        worker = std::move(s.worker);
    }
    s.wake.notify_all();
    s.stepDone.notify_all();
    if (worker.joinable()) worker.join();
    std::lock_guard lock(s.m);
    // Lowered again so that a thread started later does not stop at once.
    s.stop = false;
    s.stepRequested = false;
}

namespace {
// Tells the observer only of an answer that had an effect. The functions ending in Now have
// released the lock by the time this runs, so the observer may call the network.
bool Answered(bool acted, const std::string& answer) {
    NetworkState* n = BoundState();
    if (acted && n && n->answerObserver) n->answerObserver(answer);
    return acted;
}
}  // namespace

// The observer belongs to the bound network and ends with it.
void ObserveAnswers(std::function<void(const std::string&)> observer) {
    NetworkState* n = BoundState();
    if (n) n->answerObserver = std::move(observer);
    else if (observer) engine::Log::Error("adverts: no application's services are bound; no answer is observed");
}

static bool CloseShownNow() {
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    if (s.shown.empty()) return false;
    // Only the top advert closes. It leaves the list at once, so a reward not earned by now can no
    // longer be earned.
    const int id = s.shown.back();
    s.shown.pop_back();
    Schedule(s, 0, [id] {
        Fire(id, [](const FullScreenAdEvents& h) { if (h.fullScreenContentClosed) h.fullScreenContentClosed(); });
    });
    return true;
}

bool CloseShown() { return Answered(CloseShownNow(), "close"); }

static bool EarnRewardNow() {
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // Searches from the top down and passes over other kinds, so a rewarded advert beneath another
    // one can still pay.
    for (auto it = s.shown.rbegin(); it != s.shown.rend(); ++it) {
        AdRecord& rec = s.ads[*it];
        if (rec.kind != AdKind::Rewarded) continue;
        // A second call for the same advert pays nothing unless rewardTwice is set; with it, each
        // call queues two separate deliveries. The callback is copied and not moved because it may
        // be needed again.
        if (rec.rewardPaid && !s.settings.rewardTwice) return false;
        rec.rewardPaid = true;
        const Reward reward{s.settings.rewardType, s.settings.rewardAmount};
        const int times = s.settings.rewardTwice ? 2 : 1;
        for (int i = 0; i < times; ++i)
            Schedule(s, 0, [onReward = rec.onReward, reward] {
                if (onReward) onReward(reward);
            });
        return true;
    }
    return false;
}

bool EarnReward() { return Answered(EarnRewardNow(), "earn"); }

static bool ClickShownNow() {
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    if (s.shown.empty()) return false;
    Schedule(s, 0, [id = s.shown.back()] {
        Fire(id, [](const FullScreenAdEvents& h) { if (h.clicked) h.clicked(); });
    });
    return true;
}

bool ClickShown() { return Answered(ClickShownNow(), "click"); }

static bool DismissConsentFormNow() {
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    if (!s.shownForm) return false;
    s.shownForm = 0;
    // The null error tells the game that the form ended normally. A moved-from std::function has
    // no defined content, so the field is emptied explicitly below.
    Schedule(s, 0, [cb = std::move(s.formDismissed)] {
        if (cb) cb(nullptr);
    });
    s.formDismissed = nullptr;
    return true;
}

bool DismissConsentForm() { return Answered(DismissConsentFormNow(), "dismiss"); }

bool AnswerConsentForm(ConsentStatus status, bool agreed) {
    {
        Sim* bound = S();
        if (!bound) return false;
        Sim& s = *bound;
        std::lock_guard lock(s.m);
        if (!s.shownForm) return false;
        // Stored before the dismissal is queued, so a callback that asks for the status sees the
        // new answer. The inner block then releases the lock, which DismissConsentFormNow takes
        // itself.
        s.consentStatus = static_cast<int>(status);
        s.consentStatusSet = true;
        WriteConsentMemory(s.memoryFile, agreed);
    }
    // Calls the inner function and not DismissConsentForm, so the observer hears one answer, such
    // as "answer 3 agreed", without a "dismiss" as well.
    return Answered(DismissConsentFormNow(),
                    "answer " + std::to_string(static_cast<int>(status)) + (agreed ? " agreed" : " declined"));
}

bool AskConsentAgain() {
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    if (s.shownForm) return false;
    // The privacy options form: shown at the user's request, whatever the status; its answer
    // replaces the remembered one.
    s.shownForm = s.nextId++;
    // No game callback waits on this form, so dismissing it calls nothing.
    s.formDismissed = nullptr;
    return true;
}

void SetConsentMemory(const std::filesystem::path& file) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // An empty path turns the memory off. An Update made earlier does not see the file, so set the
    // path first.
    s.memoryFile = file;
}

std::optional<bool> RememberedConsent() {
    Sim* bound = S();
    if (!bound) return std::nullopt;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // Reads the file on each call. No value means no answer, which is not the same as false for
    // "declined".
    return ReadConsentMemory(s.memoryFile);
}

void SetConsentStatus(int status) {
    Sim* bound = S();
    if (!bound) return;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // Out-of-range values go to the nearest status, so 7 becomes 3. Like an answer, the status
    // then stands through later Updates.
    s.consentStatus = std::clamp(status, 0, 3);
    s.consentStatusSet = true;
}

std::vector<BannerInfo> LiveBanners() {
    Sim* bound = S();
    if (!bound) return {};
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    std::vector<BannerInfo> out;
    // Includes banners still waiting for a fill, told apart by their loaded flag, in order of
    // creation.
    for (auto& [id, b] : s.banners) out.push_back({id, b.unitId, b.size, b.position, b.loaded});
    return out;
}

std::vector<ShownAd> ShownAds() {
    Sim* bound = S();
    if (!bound) return {};
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    std::vector<ShownAd> out;
    // Runs from the bottom advert to the top one. Indexing s.ads adds no empty record here,
    // because an id goes on the shown list only after its record was found, and Reset clears both
    // together.
    for (int id : s.shown) out.push_back({id, s.ads[id].kind, s.ads[id].unitId});
    return out;
}

bool ConsentFormShown() {
    Sim* bound = S();
    if (!bound) return false;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    return s.shownForm != 0;
}

std::vector<LoadRecord> LoadRequests() {
    Sim* bound = S();
    if (!bound) return {};
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    return s.loads;
}

std::optional<ConsentRequestParameters> LastConsentRequest() {
    Sim* bound = S();
    if (!bound) return std::nullopt;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    // The parameters of the latest Update, kept even when that update failed.
    return s.lastConsent;
}

int InitializeCount() {
    Sim* bound = S();
    if (!bound) return 0;
    Sim& s = *bound;
    std::lock_guard lock(s.m);
    return s.initializeCount;
}

}  // namespace adsdk
