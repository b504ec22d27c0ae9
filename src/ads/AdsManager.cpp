/*
 * Requests, shows and releases adverts through the SDK. Interstitial and rewarded adverts go round
 * one loop: a routine waits three seconds, Request asks the SDK, Store puts the answer in its
 * slot, and WireEvents attaches handlers that start the routine again once the advert closes or
 * fails to open. SDK callbacks check the shared link_ before they post work to the service.
 * Banners stay outside the loop and are created on demand.
 */
#include "ads/AdsManager.h"

#include <algorithm>
#include <charconv>

#include "ads/FullScreenAdverts.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace game {

engine::Ref<AdsManager> AdsManager::instance;

namespace {

// A reward amount as the log shows it: 10 -> "10", 2.5 -> "2.5".
std::string AmountText(double amount) {
    // to_chars writes the shortest text that reads back as the same value, where to_string would
    // give 2.500000. It adds no terminating zero, so the string is built from the range up to end.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(amount);
}

// Request also gets here with a null error, when the SDK delivered neither an advert nor a reason;
// the log line then ends after its prefix.
std::string ErrorText(const adsdk::Error& error) { return error ? error->GetMessage() : std::string(); }

std::string ResponseText(const adsdk::FullScreenAd& ad) {
    auto info = ad.GetResponseInfo();
    return info ? info->ToString() : std::string();
}

}  // namespace

// Callbacks hold copies of this shared link, so they can still read listening after the service
// itself is gone.
AdsManager::AdsManager() : link_(std::make_shared<SdkLink<AdsManager>>(this)) {}

AdsManager::~AdsManager() { link_->listening = false; }

void AdsManager::Start() {
    // The start scene loaded again (the privacy button) brings a new service while the old one still
    // stands on its surviving object: the new one replaces it, so that one set of loads and listeners
    // runs, however often the scene is reloaded.
    if (AdsManager* old = instance.get(); old && old != this) engine::Destroy(&old->gameObject());
    instance = this;
    // The test units overwrite the fields themselves, before the load routines read them, so the
    // requests need no check of isTest. Both banners take the same unit.
    if (isTest) {
        Banner_ID = Test_Banner_ID;
        Big_Banner_ID = Test_Banner_ID;
        interstitial_ID = Test_interstitial_ID;
        Rewarded_ID = Test_Rewarded_ID;
    }
    // The completion callback is empty: the loads below wait for their own three seconds, not for
    // the SDK to report that it is ready.
    adsdk::MobileAds::Initialize([] {});
    StartRoutine(LoadInter());
    StartRoutine(LoadRewarded());
    engine::DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() { link_->listening = false; }

// ---- banners ------------------------------------------------------------------------------------

void AdsManager::ShowBanner() { RequestBanner(); }

void AdsManager::RequestBanner() {
    // An earlier view in the field is left as it is: it stays on screen.
    bannerView = adsdk::BannerView::Create(Banner_ID, adsdk::kBannerSize, adsdk::AdPosition::TopRight);
    bannerView->LoadAd(adsdk::AdRequest{});
}

// Reaches only the view of the latest request. The pointer stays set afterwards, so a non-null
// bannerView does not mean that a banner is visible.
void AdsManager::DestroyBanner() {
    if (bannerView) bannerView->Destroy();
}

void AdsManager::Show_Big_Banner() { Request_Big_Banner(); }

void AdsManager::Request_Big_Banner() {
    Big_bannerView = adsdk::BannerView::Create(Big_Banner_ID, adsdk::kMediumRectangle, adsdk::AdPosition::BottomRight);
    Big_bannerView->LoadAd(adsdk::AdRequest{});
}

void AdsManager::Destroy_Big_Banner() {
    if (Big_bannerView) Big_bannerView->Destroy();
}

// ---- interstitial -------------------------------------------------------------------------------

void AdsManager::Call_Load_Interstitial() { StartRoutine(LoadInter()); }

// Runs from Start, by hand, and after an interstitial has closed or failed to open; in each case
// the request follows three seconds after the trigger.
engine::Routine AdsManager::LoadInter() {
    co_await engine::WaitSeconds{3.0};
    RequestInterstitial();
}

// Describes one kind of advert through pointers to members, which are applied to a service only
// when used. One static description thus serves a service and the one that later replaces it.
template <class Ad>
struct AdsManager::FullScreen {
    const char* name;        // "Interstitial", "Rewarded": the subject of the log lines
    const char* loading;     // "Loading the interstitial ad."
    const char* loadFailed;  // the failed load's line, up to the error's text
    const std::string AdsManager::*unitId;
    std::shared_ptr<Ad> AdsManager::*slot;
    engine::Routine (AdsManager::*reload)();  // the sequence that loads the next one
};

template <class Ad>
void AdsManager::Request(const FullScreen<Ad>& kind) {
    // The old advert is released before the new one is asked for, so the slot is empty while the
    // load runs and the Show methods find nothing to show.
    if (auto& current = this->*kind.slot) {
        current->Destroy();
        current.reset();
    }
    engine::Log::Info(kind.loading);
    adsdk::AdRequest request;
    request.AddKeyword(Request_Keyword);
    // The callback may outlive the service, so it captures link and not this. kind is captured by
    // reference, so the caller's object must have static lifetime.
    Ad::Load(this->*kind.unitId, request, [link = link_, &kind](std::shared_ptr<Ad> ad, adsdk::Error error) {
        if (!link->listening) return;
        if (error || !ad) {
            engine::Log::Error(kind.loadFailed + ErrorText(error));
            return;
        }
        engine::Log::Info(std::string(kind.name) + " ad loaded with response : " + ResponseText(*ad));
        link->Post([ad, &kind](AdsManager& ads) { ads.Store(kind, ad); });
    });
}

template <class Ad>
void AdsManager::Store(const FullScreen<Ad>& kind, std::shared_ptr<Ad> ad) {
    // Two loads in flight (a load sequence started by hand beside the automatic one): the later
    // answer wins and the earlier advert is released rather than leaked.
    auto& current = this->*kind.slot;
    if (current && current != ad) current->Destroy();
    current = ad;
    WireEvents(kind, ad);
}

// The handlers copy the name, the id and the reload pointer but not ad: a shared pointer to the
// advert inside its own handlers would keep it alive.
template <class Ad>
void AdsManager::WireEvents(const FullScreen<Ad>& kind, const std::shared_ptr<Ad>& ad) {
    adsdk::FullScreenAdEvents h;
    auto link = link_;
    const std::string name = kind.name;
    h.paid = [link, name](const adsdk::AdValue& v) {
        if (link->listening) engine::Log::Info(name + " ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    };
    h.impressionRecorded = [link, name] {
        if (link->listening) engine::Log::Info(name + " ad recorded an impression.");
    };
    h.clicked = [link, name] {
        if (link->listening) engine::Log::Info(name + " ad was clicked.");
    };
    h.fullScreenContentOpened = [link, name] {
        if (!link->listening) return;
        engine::Log::Info(name + " ad full screen content opened.");
        link->Post([](AdsManager& ads) { ++ads.fullScreenOpen_; });
    };
    const auto reload = kind.reload;
    const int id = ad->id();
    h.fullScreenContentClosed = [link, name, reload, id] {
        // Comes before the listening test: the set of open adverts is process-wide, and an id left
        // in it by a service that has gone would keep AnyOpen true.
        FullScreenAdverts::Closed(id);
        if (!link->listening) return;
        engine::Log::Info(name + " ad full screen content closed.");
        link->Post([reload](AdsManager& ads) {
            // The count must not fall below zero: a close with no counted opening would leave -1,
            // the next opening would raise it to 0, and FullScreenShown would be false with that
            // advert up.
            ads.fullScreenOpen_ = std::max(ads.fullScreenOpen_ - 1, 0);
            ads.StartRoutine((ads.*reload)());
        });
    };
    // Reloads as a close does but leaves fullScreenOpen_ alone, because only the opened event
    // raises it.
    h.fullScreenContentFailed = [link, name, reload, id](const adsdk::Error& error) {
        FullScreenAdverts::Closed(id);
        if (!link->listening) return;
        engine::Log::Error(name + " ad failed to open full screen content with error : " + ErrorText(error));
        link->Post([reload](AdsManager& ads) { ads.StartRoutine((ads.*reload)()); });
    };
    ad->AddEventHandlers(std::move(h));
}

void AdsManager::RequestInterstitial() {
    // Static because the load callback keeps a reference to it and can run after this method has
    // returned.
    static const FullScreen<adsdk::InterstitialAd> kInterstitial{
        "Interstitial", "Loading the interstitial ad.", "interstitial ad failed to load an ad with error : ",
        &AdsManager::interstitial_ID, &AdsManager::interstitialAd, &AdsManager::LoadInter};
    Request(kInterstitial);
}

void AdsManager::Show_Interstitial() {
    Successfunction = nullptr;
    if (!interstitialAd || !interstitialAd->CanShowAd()) {
        engine::Log::Error("Interstitial ad is not ready yet.");
        return;
    }
    engine::Log::Info("Showing interstitial ad.");
    // Must come before Show: the close or failure arrives on another thread, and if it ran first,
    // Opened would then add an id that no later event removes.
    FullScreenAdverts::Opened(interstitialAd->id());
    interstitialAd->Show();
}

// ---- rewarded -----------------------------------------------------------------------------------

void AdsManager::Call_Load_Rewarded() { StartRoutine(LoadRewarded()); }

engine::Routine AdsManager::LoadRewarded() {
    co_await engine::WaitSeconds{3.0};
    Request_Rewarded();
}

void AdsManager::Request_Rewarded() {
    static const FullScreen<adsdk::RewardedAd> kRewarded{
        "Rewarded", "Loading the rewarded ad.", "Rewarded ad failed to load an ad with error : ",
        &AdsManager::Rewarded_ID, &AdsManager::rewardedAd, &AdsManager::LoadRewarded};
    Request(kRewarded);
}

void AdsManager::Show_Rewarded(std::function<void()> RewardedFunction) {
    Successfunction = std::move(RewardedFunction);
    if (!rewardedAd || !rewardedAd->CanShowAd()) return;
    // One grant per shown advert, whatever the network reports; read and written on the main thread.
    auto granted = std::make_shared<bool>(false);
    FullScreenAdverts::Opened(rewardedAd->id());
    rewardedAd->Show([link = link_, granted](const adsdk::Reward& reward) {
        if (!link->listening) return;
        // Reports for the same showing share one granted flag. With two reports, the first sets it
        // and runs the action, and the second only logs an error.
        link->Post([granted, reward](AdsManager& ads) {
            if (*granted) {
                engine::Log::Error("Rewarded ad reported its reward again; the reward is granted once.");
                return;
            }
            *granted = true;
            // A copy: the action may itself ask for another rewarded advert and replace the field.
            if (auto action = ads.Successfunction) action();
            engine::Log::Info("Rewarded ad rewarded the user. Type: " + reward.type +
                              ", amount: " + AmountText(reward.amount) + ".");
        });
    });
}

// ---- the hand-over to the menu ------------------------------------------------------------------

void AdsManager::Start_Loading_Screen() { StartRoutine(loading_Screen()); }

// Start marked the object with DontDestroyOnLoad, so the service stays on when the menu replaces
// the start scene.
engine::Routine AdsManager::loading_Screen() {
    co_await engine::WaitSeconds{3.0};
    engine::SceneManager::LoadScene(1);
}

void RegisterAdsManager(engine::Registry& r) {
    r.Add<AdsManager>("AdsManager")
        // The service's class-wide instance goes with the application that ran it.
        .ClassWide([] {
            // The set of open adverts is emptied too, since an id left in it would count as open
            // for the next application in this process.
            AdsManager::instance = nullptr;
            FullScreenAdverts::ForgetAll();
        })
        .Field("isTest", &AdsManager::isTest,
               "true: request the network's published test units instead of the four identifiers")
        .Field("Banner_ID", &AdsManager::Banner_ID,
               "unit identifier of the small banner, in the advert network's text form")
        .Field("Big_Banner_ID", &AdsManager::Big_Banner_ID, "unit identifier of the big banner shown on pause and win")
        .Field("interstitial_ID", &AdsManager::interstitial_ID, "unit identifier of full-screen interstitial adverts")
        .Field("Rewarded_ID", &AdsManager::Rewarded_ID, "unit identifier of rewarded adverts")
        .Field("Test_Banner_ID", &AdsManager::Test_Banner_ID,
               "the network's published test unit for banners, used while isTest is set")
        .Field("Test_interstitial_ID", &AdsManager::Test_interstitial_ID,
               "the network's published test unit for interstitials, used while isTest is set")
        .Field("Test_Rewarded_ID", &AdsManager::Test_Rewarded_ID,
               "the network's published test unit for rewarded adverts, used while isTest is set")
        .Field("Request_Keyword", &AdsManager::Request_Keyword,
               "keyword sent with every interstitial and rewarded request")
        .Handler("Show_Interstitial", &AdsManager::Show_Interstitial)
        .Handler("ShowBanner", &AdsManager::ShowBanner)
        .Handler("DestroyBanner", &AdsManager::DestroyBanner)
        .Handler("Show_Big_Banner", &AdsManager::Show_Big_Banner)
        .Handler("Destroy_Big_Banner", &AdsManager::Destroy_Big_Banner)
        .Handler("Request_Big_Banner", &AdsManager::Request_Big_Banner)
        .Handler("Call_Load_Interstitial", &AdsManager::Call_Load_Interstitial)
        .Handler("Call_Load_Rewarded", &AdsManager::Call_Load_Rewarded)
        .Handler("Start_Loading_Screen", &AdsManager::Start_Loading_Screen);
}

}  // namespace game
