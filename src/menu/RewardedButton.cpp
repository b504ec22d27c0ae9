/*
 * Offers a rewarded advert from a button: Request hands the advert service a callback, and the
 * scene's onRewarded handlers run only when that callback fires.
 */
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
    // The reference is captured by value because Request may have returned long before the
    // callback runs. Handlers are invoked first and the panel is hidden afterwards; an unassigned
    // panel is skipped.
    ads->Show_Rewarded([self] {
        RewardedButton* b = self.get();
        if (!b) return;
        b->onRewarded.Invoke();
        if (auto* panel = b->hideOnReward.get()) panel->SetActive(false);
    });
}

void RegisterRewardedButton(engine::Registry& r) {
    r.Add<RewardedButton>("RewardedButton")
        .Field("onRewarded", &RewardedButton::onRewarded,
               "handlers called once the rewarded advert this button shows has paid out")
        .Field("hideOnReward", &RewardedButton::hideOnReward,
               "the panel hidden once the reward is paid (a one-off offer)")
        .Handler("Request", &RewardedButton::Request);
}

}  // namespace game
