#pragma once
// The advert service: the one process-wide object through which the game shows adverts. It lives in
// the start scene, survives every later scene load, and keeps one interstitial and one rewarded advert
// loading in the background.
//
// Callers reach it through the class-wide `instance`, which reads null while there is no service (a
// scene loaded directly in a test, or a script that skipped the start scene), so every hook checks:
//
//   if (auto* ads = game::AdsManager::instance.get()) ads->Show_Interstitial();
//   if (auto* ads = game::AdsManager::instance.get()) ads->Show_Rewarded([] { /* grant */ });
//
// Everything here runs on the main thread. The SDK reports from a thread of its own; the service logs
// there and hands everything else (storing a loaded advert, restarting a load, the success action) to
// the main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "ads/SdkLink.h"

namespace adsdk {
class BannerView;
class InterstitialAd;
class RewardedAd;
}  // namespace adsdk

namespace engine {
class Registry;
}

namespace game {

class AdsManager : public engine::Component {
public:
    // Settings, assigned in the start scene.
    bool isTest = false;
    // The service that started last; null when none is alive.
    static engine::Ref<AdsManager> instance;
    std::string Banner_ID;
    std::string Big_Banner_ID;
    std::string interstitial_ID;
    std::string Rewarded_ID;

    // SDK handles, main thread only.
    std::shared_ptr<adsdk::BannerView> bannerView;
    std::shared_ptr<adsdk::BannerView> Big_bannerView;
    std::shared_ptr<adsdk::InterstitialAd> interstitialAd;
    std::shared_ptr<adsdk::RewardedAd> rewardedAd;
    std::function<void()> Successfunction;

    // The SDK's published test units, used instead of the four identifiers when isTest is set, and
    // the one keyword every interstitial and rewarded request carries.
    std::string Test_Banner_ID;
    std::string Test_interstitial_ID;
    std::string Test_Rewarded_ID;
    std::string Request_Keyword;

    AdsManager();
    ~AdsManager() override;

    void Start() override;
    void OnDestroy() override;

    // Clears the pending success action; shows the loaded interstitial when it can be shown.
    void Show_Interstitial();
    // Stores the action (replacing any earlier one) and shows the loaded rewarded advert when it can
    // be shown. The action runs on the main thread, at most once per shown advert, when the player has
    // earned the reward; if no advert is ready nothing happens at all.
    void Show_Rewarded(std::function<void()> RewardedFunction);

    void ShowBanner();          // small banner, top right
    void DestroyBanner();
    void Show_Big_Banner();     // 300 x 250 rectangle, bottom right
    void Destroy_Big_Banner();
    void Request_Big_Banner();  // the big-banner hook calls this directly

    void Call_Load_Interstitial();
    void Call_Load_Rewarded();

    // Starts the sequence that moves the start scene on to the menu (3 s, then build index 1).
    void Start_Loading_Screen();

    // True while an interstitial or a rewarded advert covers the game (from its opening to its close,
    // as the main thread has heard of them): what the player is told waits until it is gone.
    bool FullScreenShown() const { return fullScreenOpen_ > 0; }

    engine::Routine LoadInter();
    engine::Routine LoadRewarded();
    engine::Routine loading_Screen();

private:
    void RequestBanner();
    void RequestInterstitial();
    void Request_Rewarded();
    // The interstitial and the rewarded advert are loaded, kept and wired the same way; a FullScreen
    // says which slot, unit and reload sequence, and what the log lines call the advert.
    template <class Ad>
    struct FullScreen;
    template <class Ad>
    void Request(const FullScreen<Ad>& kind);
    template <class Ad>
    void Store(const FullScreen<Ad>& kind, std::shared_ptr<Ad> ad);
    template <class Ad>
    void WireEvents(const FullScreen<Ad>& kind, const std::shared_ptr<Ad>& ad);

    std::shared_ptr<SdkLink<AdsManager>> link_;
    int fullScreenOpen_ = 0;  // adverts opened and not closed yet; main thread
};

void RegisterAdsManager(engine::Registry& r);

}  // namespace game
