/*
 * Lets the window's loop drive an autoplay run: the hook before each frame asks the run to think,
 * and its report becomes the result.
 */
#include "main/AutoplayWindow.h"

namespace entry {

int AutoplayInWindow(const WindowOptions& window, const harness::AutoplayOptions& options, std::ostream& out) {
    if (!desktop::CanOpenWindow()) return 2;
    harness::AutoplayOptions opt = options;
    opt.game.deterministicAds = true;
    app::Game game(opt.game);
    game.Start();
    harness::AutoplayRun run(opt, game);
    bool over = false;
    desktop::Options d = window;
    d.beforeFrame = [&](int) {
        // Once Think returns false, `over` stops further calls, even if more frames come before
        // the quit.
        if (!over && !run.Think()) {
            over = true;
            game.engine().RequestQuit();
        }
    };
    const int code = desktop::Run(d, game);
    if (code != 0) return code;
    if (!over) run.GiveUp();  // the window was closed mid-run
    return run.Report(out);
}

}  // namespace entry
