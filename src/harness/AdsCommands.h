#pragma once
// Scenario-script commands for the simulated advert network:
//   ads KEY=VALUE ...        change network settings (see platform/adsdk/Simulator.h for the keys)
//   ads close | ads earn | ads click        the player closes / earns / taps the advert on top
//   ads foreground | ads background         the application changes focus
//   ads banners N | ads shown N             expect N live banners / N open full-screen adverts
//   consent status N | consent dismiss | consent shown 0|1
// Each script's application has a network of its own, deterministic, on the default settings; the
// application's frame delivers every callback owed for the frame.

namespace harness {

void RegisterAdsCommands();

}  // namespace harness
