#pragma once
// The advertising SDK the game talks to: initialisation, banners at a size and a corner, and the
// three full-screen kinds (interstitial, rewarded, app-open) with load, can-show, show, destroy,
// response information and per-advert events, plus the application-state notifications.
//
// This one is simulated (see Simulator.h for how it behaves and how tests drive it). Like a real
// network it answers from a thread of its own: every callback passed here - load results, advert
// events, rewards, initialisation, application-state changes - runs on the SDK thread, never on the
// caller's. Callers must not touch engine state from a callback; they hand work to the main thread.
//
// All operations are safe to call from any thread, the SDK thread included.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace adsdk {

// An error reported by the SDK; only its text is of use to callers.
struct AdError {
    std::string message;
    const std::string& GetMessage() const { return message; }
};
using Error = std::shared_ptr<const AdError>;  // null: no error object

struct ResponseInfo {
    std::string text;
    const std::string& ToString() const { return text; }
};

class AdRequest {
public:
    AdRequest& AddKeyword(std::string keyword) {
        keywords.insert(std::move(keyword));
        return *this;
    }
    std::set<std::string> keywords;
};

enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };
const char* ToString(AdKind kind);

struct AdSize {
    int width;
    int height;
    bool operator==(const AdSize&) const = default;
};
inline constexpr AdSize kBannerSize{320, 50};       // the standard banner
inline constexpr AdSize kMediumRectangle{300, 250};  // the big banner

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition position);

enum class AppState { Foreground, Background };
const char* ToString(AppState state);  // "Foreground" / "Background"

enum class ScreenOrientation { Portrait, Landscape };

struct AdValue {
    int64_t value = 0;  // in micro-units of the currency
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// One handler per event; any may be left empty. Handlers run on the SDK thread.
struct FullScreenAdEvents {
    std::function<void(const AdValue&)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenContentOpened;
    std::function<void()> fullScreenContentClosed;
    std::function<void(const Error&)> fullScreenContentFailed;
};

// What the three full-screen kinds share.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    int id() const { return id_; }
    AdKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }

    // True while the advert is loaded, not yet shown and not destroyed.
    bool CanShowAd() const;
    // Releases the advert; it can no longer be shown.
    void Destroy();
    // A description of the response that filled the advert; null when there is none.
    std::shared_ptr<const ResponseInfo> GetResponseInfo() const { return response_; }
    // Adds one set of handlers; every set added hears every event of this advert.
    void AddEventHandlers(FullScreenAdEvents handlers);

protected:
    FullScreenAd(int id, AdKind kind, std::string unitId, std::shared_ptr<const ResponseInfo> response)
        : id_(id), kind_(kind), unitId_(std::move(unitId)), response_(std::move(response)) {}
    void ShowAd(std::function<void(const Reward&)> onReward);

private:
    friend struct SimAccess;
    const int id_;
    const AdKind kind_;
    const std::string unitId_;
    const std::shared_ptr<const ResponseInfo> response_;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, Error)>;
    // The callback later delivers an advert or an error (a hostile network may deliver neither).
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    void Show() { ShowAd(nullptr); }

private:
    friend struct SimAccess;
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, Error)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    // onReward fires when the player has earned the reward.
    void Show(std::function<void(const Reward&)> onReward) { ShowAd(std::move(onReward)); }

private:
    friend struct SimAccess;
    using FullScreenAd::FullScreenAd;
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, Error)>;
    static void Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback);
    void Show() { ShowAd(nullptr); }

private:
    friend struct SimAccess;
    using FullScreenAd::FullScreenAd;
};

// A banner shows in its corner once a load has filled it, until it is destroyed.
class BannerView {
public:
    static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, AdPosition position);
    void LoadAd(const AdRequest& request);
    void Destroy();  // harmless when already destroyed
    int id() const { return id_; }

private:
    friend struct SimAccess;
    explicit BannerView(int id) : id_(id) {}
    const int id_;
};

class MobileAds {
public:
    // onComplete fires once the SDK is ready. Loads need not wait for it.
    static void Initialize(std::function<void()> onComplete);
};

// The application moving between foreground and background.
class AppStateEvents {
public:
    static int Subscribe(std::function<void(AppState)> handler);
    static void Unsubscribe(int id);
};

}  // namespace adsdk
