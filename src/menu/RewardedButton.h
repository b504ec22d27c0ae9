#pragma once
// A button whose grant waits for a watched advert: pressing it (its click list calls Request) asks the
// advert service for a rewarded advert, and the calls in onRewarded run only once the player has earned
// the reward. Closing the advert early, or no advert being ready, grants nothing. A one-off offer names
// its panel in hideOnReward: the panel goes once the reward is paid, so the offer pays once.
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace game {

class RewardedButton : public engine::Component {
public:
    engine::EventList onRewarded;
    engine::Ref<engine::GameObject> hideOnReward;

    void Request();
};

void RegisterRewardedButton(engine::Registry& r);

}  // namespace game
