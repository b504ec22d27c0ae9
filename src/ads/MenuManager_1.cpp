#include "ads/MenuManager_1.h"

#include "ads/AdsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace game {

namespace {
constexpr const char* kRewardGranted = "<color=green> CONGRATULATIONS - Reward Granted  </color>";
}

void MenuManager_1::ShowInterstitial() {
    if (auto* ads = AdsManager::instance.get()) ads->Show_Interstitial();
}

void MenuManager_1::ShowRewarded() {
    // The action only writes its line, so it holds nothing of this button's scene: a reward earned
    // after the scene has gone is still acknowledged.
    if (auto* ads = AdsManager::instance.get()) ads->Show_Rewarded([] { engine::Log::Info(kRewardGranted); });
}

void MenuManager_1::GiveReward() { engine::Log::Info(kRewardGranted); }

void MenuManager_1::ReloadAds() { engine::SceneManager::LoadScene(0); }

void RegisterMenuManager_1(engine::Registry& r) {
    r.Add<MenuManager_1>("MenuManager_1")
        .Handler("ShowInterstitial", &MenuManager_1::ShowInterstitial)
        .Handler("ShowRewarded", &MenuManager_1::ShowRewarded)
        .Handler("GiveReward", &MenuManager_1::GiveReward)
        .Handler("ReloadAds", &MenuManager_1::ReloadAds);
}

}  // namespace game
