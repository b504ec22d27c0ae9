#pragma once
// The start scene's hand-over to the menu: once the advert service and the consent step have both
// started, it starts the service's loading sequence (3 s, then the menu). The sequence belongs to the
// service, which outlives the start scene.
#include "ads/AdsManager.h"
#include "ads/GDPRScript.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {
class Registry;
}

namespace game {

class LoadingScreenTrigger : public engine::Component {
public:
    engine::Ref<AdsManager> Ads;       // the start scene's advert service
    engine::Ref<GDPRScript> Consent;   // the start scene's consent step

    void Start() override;
    bool fired() const { return fired_; }

private:
    engine::Routine HandOver();
    bool fired_ = false;
};

void RegisterLoadingScreenTrigger(engine::Registry& r);

}  // namespace game
