#pragma once
// How the simulated advert network behaves, and how the application, the desktop, scenario scripts
// and tests steer it.
//
// Settings are KEY=VALUE pairs, from `--ads KEY=VALUE,...` and the scripts' `ads KEY=VALUE ...`:
//   fill=0|1                fill every kind (banner, interstitial, rewarded, app-open) or none
//   fill.banner=0|1  fill.interstitial=0|1  fill.rewarded=0|1  fill.appopen=0|1   one kind
//   latency=S               seconds from a load (or consent call) to its callback (default 0.5);
//                           every time setting takes finite seconds, at most a day (more is cut to a day)
//   init_latency=S          seconds until initialisation completes (default 0)
//   error=TEXT              the load error's text when a kind does not fill (default "No fill.")
//   empty_result=0|1        a load that does not fill delivers neither an advert nor an error
//   response=0|1            loaded adverts carry response information (default 1)
//   show_fail=0|1           showing a full-screen advert fails ...
//   show_error=TEXT         ... with this text
//   reward_type=TEXT  reward_amount=N                 what a rewarded advert pays (coins, 10)
//   reward_twice=0|1        report every earned reward twice (a misbehaving network)
//   paid_value=N  currency=TEXT                       the paid event of a shown advert (1000, USD)
//   countdown=S             seconds the desktop counts down before a rewarded advert pays (default 5)
//   consent=0..3            the consent status the update reports (default: by debug geography,
//                           inside the economic area "required", otherwise "not required")
//   form=0|1                a consent form is available (default 1)
//   consent_error=TEXT  form_error=TEXT  form_show_error=TEXT     make that consent step fail
//
// Time. Normally the SDK thread keeps its own clock and delivers when a latency has passed. In
// deterministic mode (scripts, tests) latencies count in frames of 1/60 s and nothing is delivered
// until Step(): each Step is one frame, and it returns only once every callback owed up to that
// frame has run on the SDK thread (callbacks that a callback causes with no latency included).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "platform/adsdk/AdSdk.h"
#include "platform/adsdk/Consent.h"

namespace adsdk {

constexpr double kMaxLatencySeconds = 24 * 60 * 60;

struct Settings {
    bool fillBanner = true;
    bool fillInterstitial = true;
    bool fillRewarded = true;
    bool fillAppOpen = true;
    double latency = 0.5;
    double initLatency = 0;
    std::string errorText = "No fill.";
    bool emptyResult = false;
    bool responseInfo = true;
    bool showFail = false;
    std::string showError = "The ad could not be shown.";
    std::string rewardType = "coins";
    double rewardAmount = 10;
    bool rewardTwice = false;
    int64_t paidValue = 1000;
    std::string currency = "USD";
    double countdown = 5;
    int consentStatus = -1;  // -1: by debug geography
    bool formAvailable = true;
    std::string consentError;
    std::string formError;
    std::string formShowError;
};

// One simulated network: its settings, its adverts, its consent state and its SDK thread. The
// application owns one and binds it with Use; every call below (and the SDK classes of AdSdk.h and
// Consent.h) works on the bound network, or on a process-wide one when none is bound.
struct NetworkState;
class Network {
public:
    Network();
    ~Network();  // stops the network's SDK thread
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

private:
    friend NetworkState* BoundState();
    std::unique_ptr<NetworkState> state_;
};
void Use(Network* network);  // with none bound every call logs an error line and does nothing

// Applies "KEY=VALUE,KEY=VALUE"; on a bad pair nothing after it is applied, *error says why and the
// result is false.
bool Configure(const std::string& settings, std::string* error);
// One "KEY=VALUE" pair.
bool ConfigureOne(const std::string& keyValue, std::string* error);
Settings CurrentSettings();
void ApplySettings(const Settings& settings);  // all at once (a restarted application keeps them)
void ResetSettings();

void SetDeterministic(bool on);
bool Deterministic();
// Deterministic mode: one frame; returns once every callback owed up to it has been delivered.
// Does nothing otherwise.
void Step();
// Without a thread (a browser page without cross-origin isolation has none): the SDK's work runs
// on the caller's thread in Step() (deterministic mode) or in Pump(), which the application calls
// once a frame and which delivers every callback whose latency has passed. On by default where the
// build has no threads.
void SetThreadless(bool on);
bool Threadless();
void Pump();
// A restarted application: drops adverts, banners, pending callbacks, subscriptions and the consent
// state. Settings and the mode stay.
void Reset();
// Stops the SDK thread (tests, exit); it starts again on the next use.
void Shutdown();

// The player's side. Each returns false when there is nothing to act on.
bool CloseShown();         // closes the full-screen advert on top
bool EarnReward();         // the rewarded advert on top pays its reward
bool ClickShown();         // the player taps the advert on top
bool DismissConsentForm();  // the shown consent form is dismissed; the status stays as it is
// The user answers the shown form (consent given by default) and it closes: the status changes,
// then the form's dismissal is reported. A form dismissed without an answer comes back for as long
// as consent stays required, so a player-facing front end answers rather than only dismisses.
// agreed false is the user's "Not now": an answer too (the form does not come back), without
// consent to personalised adverts. The answer is remembered (SetConsentMemory).
bool AnswerConsentForm(ConsentStatus status = ConsentStatus::Obtained, bool agreed = true);
// The privacy options form, at the user's request (the menu's privacy button): shown whatever the
// status; false when a form is already up.
bool AskConsentAgain();
// Keeps the user's answer in this file across runs, as a consent service keeps it on the device.
// The next consent information update reports an earlier answer as obtained, unless a status is
// set explicitly (the consent setting, `consent status N`).
void SetConsentMemory(const std::filesystem::path& file);
std::optional<bool> RememberedConsent();  // true agreed, false declined, none never answered
void SetConsentStatus(int status);
// Hears each of the player's answers above that acted ("close", "earn", "click", "dismiss",
// "answer N"), as it is given (the session recorder); empty: none. Kept by the bound network and gone with it.
void ObserveAnswers(std::function<void(const std::string&)> observer);

// What is on screen, for the desktop and for tests.
struct BannerInfo {
    int id;
    std::string unitId;
    AdSize size;
    AdPosition position;
    bool loaded;  // filled and displayed
};
std::vector<BannerInfo> LiveBanners();  // created and not destroyed, oldest first

struct ShownAd {
    int id;
    AdKind kind;
    std::string unitId;
};
std::vector<ShownAd> ShownAds();  // full-screen adverts open now, the top one last
bool ConsentFormShown();

struct LoadRecord {
    AdKind kind;
    std::string unitId;
    std::vector<std::string> keywords;
};
std::vector<LoadRecord> LoadRequests();  // every load since the last Reset, oldest first
std::optional<ConsentRequestParameters> LastConsentRequest();
int InitializeCount();

// The text form of a unit identifier: "app-pub-" + 16 digits + "/" + 10 digits.
bool IsValidUnitId(const std::string& unitId);

}  // namespace adsdk
