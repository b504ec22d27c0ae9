#pragma once
// Scenario-script commands for the simulated advert network:
//   ads KEY=VALUE ...        change network settings (see platform/adsdk/Simulator.h for the keys)
//   ads close | ads earn | ads click        the player closes / earns / taps the advert on top
//   ads foreground | ads background         the application changes focus
//   ads banners N | ads shown N             expect N live banners / N open full-screen adverts
//   consent status N | consent dismiss | consent shown 0|1
// and the hooks that keep the network in step with the script's frames.
#include <string>

namespace harness {

// Registers the commands and a restart hook (the game's frame itself delivers every callback owed
// for the frame). The runner builds one command table per script: each call also puts the network back
// on its default settings, in deterministic mode, with nothing pending. Hooks are added only once.
void RegisterAdsCommands();

// What the application does with `--ads KEY=VALUE,...` and its mode (deterministic for scripts).
// False, with *error set, when a setting is bad.
bool ApplyAdsOptions(const std::string& settings, bool deterministic, std::string* error);

}  // namespace harness
