/*
 * Gathers the registration of every advert component into one call and arranges for the two
 * class-wide instances to be cleared on reset.
 */
#include "ads/AdsTypes.h"

#include "ads/AdsManager.h"
#include "ads/appOpen_AdsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace game {

void RegisterAdsManager(engine::Registry& r);
void RegisterappOpen_AdsManager(engine::Registry& r);
void RegisterGDPRScript(engine::Registry& r);
void RegisterMenuManager_1(engine::Registry& r);
void RegisterShowBigBanner(engine::Registry& r);
void RegisterLoadingScreenTrigger(engine::Registry& r);

void RegisterAdsTypes() {
    auto& r = engine::Registry::Get();
    RegisterAdsManager(r);
    RegisterappOpen_AdsManager(r);
    RegisterGDPRScript(r);
    RegisterMenuManager_1(r);
    RegisterShowBigBanner(r);
    RegisterLoadingScreenTrigger(r);

    // RegisterAdsTypes may run more than once in a process; the flag keeps the reset action from
    // being added again each time.
    static bool resetRegistered = false;
    if (!resetRegistered) {
        resetRegistered = true;
        engine::ProcessValues::OnReset([] {
            AdsManager::instance = nullptr;
            appOpen_AdsManager::instance = nullptr;
        });
    }
}

}  // namespace game
