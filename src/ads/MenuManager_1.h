#pragma once
// Advert hook buttons: show an interstitial, show a rewarded advert that logs its reward, and go
// back to the start scene. Does nothing while there is no advert service.
#include "platform/engine/Component.h"

namespace engine {
class Registry;
}

namespace game {

class MenuManager_1 : public engine::Component {
public:
    void ShowInterstitial();
    void ShowRewarded();
    void GiveReward();
    void ReloadAds();
};

void RegisterMenuManager_1(engine::Registry& r);

}  // namespace game
