#include "menu/RewardedButton.h"

#include "ads/AdsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace game {

void RewardedButton::Request() {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        engine::Log::Info("RewardedButton on '" + gameObject().Path() + "': no advert service; no reward");
        return;
    }
    // The button may be gone (a scene change) by the time the reward arrives.
    engine::Ref<RewardedButton> self(this);
    ads->Show_Rewarded([self] {
        if (RewardedButton* b = self.get()) b->onRewarded.Invoke();
    });
}

void RegisterRewardedButton(engine::Registry& r) {
    r.Add<RewardedButton>("RewardedButton")
        .Field("onRewarded", &RewardedButton::onRewarded)
        .Handler("Request", &RewardedButton::Request);
}

}  // namespace game
