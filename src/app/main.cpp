// mission-shooter: the game's command line.
//
//   mission-shooter                                  play in a window
//   mission-shooter --headless --script FILE ...     run scenario scripts (exit 0 passed, 1 failed, 2 bad)
//   mission-shooter --headless                       run the start scene and the menu for a few seconds
//   mission-shooter --script FILE                    set the game up with a script, then play on in a window
//   mission-shooter --describe TYPE                  list a component type's fields, defaults and help
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/Application.h"
#include "app/Describe.h"
#include "game/TypeList.h"
#include "harness/Runner.h"
#include "platform/engine/Log.h"

#if defined(MS_HAVE_DESKTOP)
#include "app/Window.h"
#define MS_DESKTOP 1
#endif

namespace {

// Without a window: boot as the application does and let the start scene hand over to the menu.
int RunHeadlessDemo(const app::Options& options, double seconds) {
    std::cout << "Running the start scene and the menu headless for " << seconds
              << " s of game time; their log follows.\n";
    app::Application game(options);
    game.Start();
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames && !game.quitRequested(); ++i) game.Frame(1.0 / 60.0);
    std::cout << "Active scene after " << seconds << " s: " << engine::SceneManager::ActiveSceneName() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"mission-shooter: a first-person mission shooter"};
    bool headless = false;
    std::vector<std::string> scripts;
    std::string saveDir, dataDir = MS_DEFAULT_DATA_DIR, logFile, ads, screenshot;
    uint64_t seed = 1;
    int frames = 0;
    double demoSeconds = 5;
    std::string describe;
    app.add_flag("--headless", headless, "Run without a window");
    bool gles = false;
    app.add_flag("--gles", gles, "Draw on an OpenGL ES 2.0 context, as on a phone");
    app.add_option("--script", scripts, "Run a scenario script (repeatable); in a window it sets the game up first");
    app.add_option("--save-dir", saveDir, "Folder of the save file (default: the user's data folder)");
    app.add_option("--data", dataDir, "The game's data folder")->check(CLI::ExistingDirectory);
    app.add_option("--seed", seed, "Seed of the random generator");
    app.add_option("--log", logFile, "Also write the log to this file");
    app.add_option("--ads", ads, "Simulated advert network settings, KEY=VALUE,...");
    app.add_option("--frames", frames, "Run this many frames, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", screenshot, "After --frames, write the window's image to this PNG file");
    app.add_option("--seconds", demoSeconds, "Headless run without scripts: game seconds to run")
        ->check(CLI::PositiveNumber);
    app.add_option("--describe", describe, "List a component type's fields with their kinds, defaults and help");
    CLI11_PARSE(app, argc, argv);

    if (!describe.empty()) {
        engine::Registry registry;
        game::RegisterAllTypes(registry);
        return app::DescribeType(registry, describe, std::cout, std::cerr) ? 0 : 2;
    }

    if (!logFile.empty() && !engine::Log::SetFile(logFile)) {
        std::cerr << "cannot write the log file " << logFile << "\n";
        return 2;
    }

    app::Options options;
    options.dataDir = dataDir;
    options.saveDir = saveDir;
    options.seed = seed;
    options.adsSettings = ads;

    try {
        if (headless) {
            if (scripts.empty()) return RunHeadlessDemo(options, demoSeconds);
            engine::Log::SetConsole(false);
            int worst = 0;
            for (const auto& script : scripts) {
                harness::RunnerOptions ro;
                ro.game = options;
                harness::Runner runner(ro);
                const int code = runner.RunFile(script);
                if (code > worst) worst = code;
                if (code == 2) break;
            }
            return worst;
        }
#ifdef MS_DESKTOP
        // In a window, scripts set the game up first (a scene, a player's progress); play goes on from
        // where they leave it.
        app::WindowOptions w;
        w.game = options;
        w.frames = frames;
        w.screenshot = screenshot;
        w.gles = gles;
        w.scripts.assign(scripts.begin(), scripts.end());
        return app::PlayInWindow(w);
#else
        (void)gles;
        if (!scripts.empty()) {
            std::cerr << "--script needs --headless in a build without the window\n";
            return 2;
        }
        std::cerr << "This build has no window front end yet; run headless: mission-shooter --headless "
                     "[--script FILE]\n";
        return RunHeadlessDemo(options, demoSeconds);
#endif
    } catch (const scene::LoadError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
}
