#pragma once

namespace game {
// Registers the advert components (service, app-open adverts, consent step, hooks, start trigger)
// and the reset of their class-wide instances.
void RegisterAdsTypes();
}  // namespace game
