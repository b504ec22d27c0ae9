#include "ads/LoadingScreenTrigger.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace game {

void LoadingScreenTrigger::Start() {
    if (!Ads) {
        engine::Log::Error("LoadingScreenTrigger on '" + gameObject().Path() +
                           "' has no advert service in 'Ads': the start scene cannot move on to the menu");
        return;
    }
    StartRoutine(HandOver());
}

engine::Routine LoadingScreenTrigger::HandOver() {
    // Start steps of one frame run in scene order; waiting here until both have run keeps the
    // hand-over independent of where the objects stand in the scene.
    co_await engine::WaitUntil{[this] {
        return Ads && AdsManager::instance == Ads.get() && (!Consent || Consent->hasStarted());
    }};
    if (!Ads) co_return;
    fired_ = true;
    Ads->Start_Loading_Screen();
}

void RegisterLoadingScreenTrigger(engine::Registry& r) {
    r.Add<LoadingScreenTrigger>("LoadingScreenTrigger")
        .Field("Ads", &LoadingScreenTrigger::Ads,
               "the start scene's advert service, whose loading sequence this starts")
        .Field("Consent", &LoadingScreenTrigger::Consent,
               "the start scene's consent step, which must finish before the loading sequence");
}

}  // namespace game
