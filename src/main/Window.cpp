#include "main/Window.h"

#include <memory>

#include "harness/Runner.h"
#include "platform/engine/Application.h"

namespace entry {

int PlayInWindow(const WindowOptions& options, const desktop::Inspector& inspect) {
    if (!desktop::CanOpenWindow()) return 2;
    if (!options.scripts.empty()) {
        // The scripts' application carries on in the window, with their deterministic advert network.
        harness::RunnerOptions ro;
        ro.game = options.game;
        ro.keepSaveDir = !options.game.saveDir.empty();
        ro.keepGame = true;
        harness::Runner runner(ro);
        for (const auto& script : options.scripts) {
            const int code = runner.RunFile(script);
            if (code != 0) return code;
        }
        runner.game();  // scripts of comments only set nothing up
        // Declared after the runner, so it goes before the runner removes a temporary save folder.
        const std::unique_ptr<app::Game> game = runner.TakeGame();
        // The runner records web addresses while its scripts run; the player's links open the browser.
        engine::Application::SetUrlOpener(nullptr);
        // Scripts that only prepare the save (store set ...) leave the booting to the window.
        if (!game->engine().activeScene()) game->Start();
        return desktop::Run(options, *game, inspect);
    }
    // A counted run steps 1/60 s a frame, faster than real time: the advert network counts its
    // latencies in those frames too, so the run sees what a player would at 60 frames a second.
    app::Options gameOptions = options.game;
    gameOptions.deterministicAds = options.frames > 0;
    app::Game game(gameOptions);
    game.Start();
    return desktop::Run(options, game, inspect);
}

}  // namespace entry
