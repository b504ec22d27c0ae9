/*
 * Ties the big banner to this component's enabled state: enabling requests it from the advert
 * service, disabling destroys the view if there is one.
 */
#include "ads/ShowBigBanner.h"

#include "ads/AdsManager.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/engine/Registry.h"

namespace game {

void ShowBigBanner::OnEnable() {
    if (auto* ads = AdsManager::instance.get()) ads->Request_Big_Banner();
}

void ShowBigBanner::OnDisable() {
    if (auto* ads = AdsManager::instance.get())
        if (ads->Big_bannerView) ads->Big_bannerView->Destroy();
}

void RegisterShowBigBanner(engine::Registry& r) { r.Add<ShowBigBanner>("ShowBigBanner"); }

}  // namespace game
