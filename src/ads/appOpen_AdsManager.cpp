/*
 * Keeps one full-screen advert loaded and shows it 0.2 s after the application reports a return to
 * the foreground. Start subscribes to the state changes and initialises the SDK, whose answer
 * triggers the first load. After a show, both the closing and the failure of the advert load the
 * next one; a failed load ends this cycle until LoadAppOpenAd is called again. SDK callbacks hold
 * link_ instead of the component and post whatever touches it to the main thread.
 */
#include "ads/appOpen_AdsManager.h"

#include "ads/FullScreenAdverts.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace game {

engine::Ref<appOpen_AdsManager> appOpen_AdsManager::instance;

appOpen_AdsManager::appOpen_AdsManager() : link_(std::make_shared<Link>(this)) {}

appOpen_AdsManager::~appOpen_AdsManager() {
    link_->listening = false;
    // OnDestroy sets the subscription to 0, so this unsubscribes only when OnDestroy has not
    // already done so.
    if (appStateSubscription_) adsdk::AppStateEvents::Unsubscribe(appStateSubscription_);
}

void appOpen_AdsManager::Start() {
    // A start scene loaded again brings a new component beside the one that survived: only the newest
    // listens for the foreground, so one return shows one advert.
    if (appOpen_AdsManager* old = instance.get(); old && old != this) engine::Destroy(old);
    instance = this;
    // Overwrites the setting itself, so every later load of this component uses the test unit too.
    if (isTest) _adUnitId = _testAdUnitId;
    appStateSubscription_ =
        adsdk::AppStateEvents::Subscribe([link = link_](adsdk::AppState state) { OnAppStateChanged(link, state); });
    adsdk::MobileAds::Initialize([link = link_] {
        if (link->listening) link->Post([](appOpen_AdsManager& c) { c.LoadAppOpenAd(); });
    });
}

void appOpen_AdsManager::OnDestroy() {
    link_->listening = false;
    if (appStateSubscription_) adsdk::AppStateEvents::Unsubscribe(appStateSubscription_);
    appStateSubscription_ = 0;
}

// The slot is emptied when the load is asked for, not when it is answered; until StoreAppOpenAd
// runs there is nothing to show.
void appOpen_AdsManager::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    engine::Log::Info("Loading the app open ad.");
    adsdk::AppOpenAd::Load(
        _adUnitId, adsdk::ScreenOrientation::Portrait, adsdk::AdRequest{},
        [link = link_](std::shared_ptr<adsdk::AppOpenAd> ad, adsdk::Error error) {
            if (!link->listening) return;
            // An answer with neither error nor advert also counts as a failure and logs an empty
            // message.
            if (error || !ad) {
                engine::Log::Error("app open ad failed to load an ad with error : " +
                                   (error ? error->GetMessage() : std::string()));
                return;
            }
            auto info = ad->GetResponseInfo();
            engine::Log::Info("App open ad loaded with response : " + (info ? info->ToString() : std::string()));
            // The posted work shares ownership of the advert, which keeps it alive until the main
            // thread stores it.
            link->Post([ad](appOpen_AdsManager& c) { c.StoreAppOpenAd(ad); });
        });
}

void appOpen_AdsManager::StoreAppOpenAd(std::shared_ptr<adsdk::AppOpenAd> ad) {
    // Two loads asked for before the first is answered both deliver an advert; the later one
    // replaces the earlier, which is released here.
    if (appOpenAd && appOpenAd != ad) appOpenAd->Destroy();
    appOpenAd = ad;
    RegisterEventHandlers(ad);
}

void appOpen_AdsManager::RegisterEventHandlers(const std::shared_ptr<adsdk::AppOpenAd>& ad) {
    adsdk::FullScreenAdEvents h;
    auto link = link_;
    h.paid = [link](const adsdk::AdValue& v) {
        if (link->listening)
            engine::Log::Info("App open ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    };
    h.impressionRecorded = [link] {
        if (link->listening) engine::Log::Info("App open ad recorded an impression.");
    };
    h.clicked = [link] {
        if (link->listening) engine::Log::Info("App open ad was clicked.");
    };
    h.fullScreenContentOpened = [link] {
        if (link->listening) engine::Log::Info("App open ad full screen content opened.");
    };
    // The handlers are given to the advert itself, so they capture its number; capturing the
    // shared pointer would let the advert keep itself alive.
    const int id = ad->id();
    h.fullScreenContentClosed = [link, id] {
        // Comes before the listening check: the advert must be unmarked even when the component
        // has gone, or AnyOpen would still count it.
        FullScreenAdverts::Closed(id);
        if (!link->listening) return;
        engine::Log::Info("App open ad full screen content closed.");
        link->Post([](appOpen_AdsManager& c) { c.LoadAppOpenAd(); });
    };
    h.fullScreenContentFailed = [link, id](const adsdk::Error& error) {
        // ShowAppOpenAd marks the advert as open before showing it, so a failed show has to take
        // the mark back as well.
        FullScreenAdverts::Closed(id);
        if (!link->listening) return;
        engine::Log::Error("App open ad failed to open full screen content with error : " +
                           (error ? error->GetMessage() : std::string()));
        link->Post([](appOpen_AdsManager& c) { c.LoadAppOpenAd(); });
    };
    ad->AddEventHandlers(std::move(h));
}

void appOpen_AdsManager::OnAppStateChanged(const std::shared_ptr<Link>& link, adsdk::AppState state) {
    if (!link->listening) return;
    engine::Log::Info(std::string("App State changed to : ") + adsdk::ToString(state));
    if (state == adsdk::AppState::Foreground)
        link->Post([](appOpen_AdsManager& c) { c.StartRoutine(c.ShowAppOpenAdWithDelay()); });
}

engine::Routine appOpen_AdsManager::ShowAppOpenAdWithDelay() {
    co_await engine::WaitSeconds{0.2};
    ShowAppOpenAd();
}

// Also reachable without the delay, so readiness and other open adverts are checked here, at the
// moment of showing.
void appOpen_AdsManager::ShowAppOpenAd() {
    if (!appOpenAd || !appOpenAd->CanShowAd()) {
        engine::Log::Error("App open ad is not ready yet.");
        return;
    }
    // Never over another full-screen advert: this one stays loaded for the next return.
    if (FullScreenAdverts::AnyOpen()) {
        engine::Log::Info("App open ad is not shown over another full-screen ad.");
        return;
    }
    engine::Log::Info("Showing app open ad.");
    // Marked before Show, because the closed or failed callback may come from the SDK thread at
    // once and must find the mark to remove.
    FullScreenAdverts::Opened(appOpenAd->id());
    appOpenAd->Show();
}

void RegisterappOpen_AdsManager(engine::Registry& r) {
    r.Add<appOpen_AdsManager>("appOpen_AdsManager")
        .ClassWide([] { appOpen_AdsManager::instance = nullptr; })
        .Field("_adUnitId", &appOpen_AdsManager::_adUnitId,
               "unit identifier of app-open adverts, shown when the game comes back to the foreground")
        .Field("isTest", &appOpen_AdsManager::isTest,
               "true: request the network's published app-open test unit instead of _adUnitId")
        .Field("_testAdUnitId", &appOpen_AdsManager::_testAdUnitId,
               "the network's published app-open test unit, used while isTest is set")
        .Handler("LoadAppOpenAd", &appOpen_AdsManager::LoadAppOpenAd)
        .Handler("ShowAppOpenAd", &appOpen_AdsManager::ShowAppOpenAd);
}

}  // namespace game
