#pragma once
// App-open adverts: one is kept loaded and shown shortly after the application comes back to the
// foreground. Works beside the advert service and initialises the SDK on its own.
#include <memory>
#include <string>

#include "ads/SdkLink.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace adsdk {
class AppOpenAd;
enum class AppState;
}  // namespace adsdk

namespace engine {
class Registry;
}

namespace game {

class appOpen_AdsManager : public engine::Component {
public:
    // The component that started last; null when none is alive.
    static engine::Ref<appOpen_AdsManager> instance;
    std::string _adUnitId;  // setting
    bool isTest = false;    // setting
    std::string _testAdUnitId;  // the SDK's published app-open test unit (setting)

    appOpen_AdsManager();
    ~appOpen_AdsManager() override;

    void Start() override;
    void OnDestroy() override;
    void Update() override {}

    void LoadAppOpenAd();  // releases any held advert and loads a new one
    void ShowAppOpenAd();  // shows the held advert if it can be shown

    engine::Routine ShowAppOpenAdWithDelay();

    bool holdsAdvert() const { return appOpenAd != nullptr; }

private:
    using Link = SdkLink<appOpen_AdsManager>;
    // SDK thread: logs the change and hands a foreground return to the main thread.
    static void OnAppStateChanged(const std::shared_ptr<Link>& link, adsdk::AppState state);
    void RegisterEventHandlers(const std::shared_ptr<adsdk::AppOpenAd>& ad);
    void StoreAppOpenAd(std::shared_ptr<adsdk::AppOpenAd> ad);

    std::shared_ptr<adsdk::AppOpenAd> appOpenAd;
    std::shared_ptr<Link> link_;
    int appStateSubscription_ = 0;
};

void RegisterappOpen_AdsManager(engine::Registry& r);

}  // namespace game
