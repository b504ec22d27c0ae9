// mission-shooter: the game's command line.
//
//   mission-shooter                                  play in a window
//   mission-shooter --headless --script FILE ...     run scenario scripts (exit 0 passed, 1 failed, 2 bad)
//   mission-shooter --headless                       run the start scene and the menu for a few seconds
//   mission-shooter --script FILE                    set the game up with a script, then play on in a window
//   mission-shooter --describe TYPE                  list a component type's fields, defaults and help
//   mission-shooter save export FILE|import FILE|show   move the saved progress (no game running on it)
//   mission-shooter ... --record FILE                record the session's input and state hashes
//   mission-shooter --replay FILE                    play a recording back headless and check its hashes
//   mission-shooter --headless --autoplay [--levels 0-9]   a bot plays the levels and prints a summary
#include <CLI/CLI.hpp>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>

#include "app/Game.h"
#include "main/Describe.h"
#include "app/Replay.h"
#include "types/TypeList.h"
#include "harness/Autoplay.h"
#include "harness/Runner.h"
#include "harness/SaveCommands.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

#if defined(MS_HAVE_DESKTOP)
#include "main/AutoplayWindow.h"
#include "main/Window.h"
#define MS_DESKTOP 1
#endif

namespace {

// Without a window: boot as the application does and let the start scene hand over to the menu.
int RunHeadlessDemo(const app::Options& options, double seconds) {
    std::cout << "Running the start scene and the menu headless for " << seconds
              << " s of game time; their log follows.\n";
    app::Game game(options);
    game.Start();
    const int frames = static_cast<int>(std::lround(seconds * 60));  // seconds is at most a day
    for (int i = 0; i < frames && !game.quitRequested(); ++i) game.Frame(1.0 / 60.0);
    std::cout << "Active scene after " << seconds << " s: " << engine::SceneManager::ActiveSceneName() << "\n";
    return 0;
}

// Every mistake on the command line is one line naming the option, and exit 2.
int BadCommandLine(std::string what) {
    for (char& c : what)
        if (c == '\n') c = ' ';
    std::cerr << "mission-shooter: " << what << " (see --help)\n";
    return 2;
}

// A whole number in [lo, hi], with a message that says so in words.
CLI::Validator WholeNumber(long long lo, long long hi, const std::string& what) {
    return CLI::Validator(
        [lo, hi, what](std::string& text) -> std::string {
            long long v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (ec == std::errc() && ptr == end && v >= lo && v <= hi) return "";
            return "takes " + what + ", got '" + text + "'";
        },
        "N");
}

int Run(int argc, char** argv, const std::shared_ptr<std::atomic<bool>>& recordingFailed) {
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
    app.add_option("--seed", seed, "Seed of the random generator")
        ->check(WholeNumber(0, std::numeric_limits<long long>::max(), "a whole number 0 or more"));
    app.add_option("--log", logFile, "Also write the log to this file");
    app.add_option("--ads", ads, "Simulated advert network settings, KEY=VALUE,...");
    app.add_option("--frames", frames, "Run this many frames, then exit")
        ->check(WholeNumber(1, 100000000, "a whole number of frames from 1 to 100000000"));
    app.add_option("--screenshot", screenshot, "After --frames, write the window's image to this PNG file");
    std::string windowSize;
    bool fullscreen = false;
    app.add_option("--window", windowSize, "Window size WxH, for example 1600x900 (default: the settings' size)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int w = 0, h = 0;
                char x = 0, extra = 0;
                const int n = std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra);
                if (n == 3 && (x == 'x' || x == 'X') && w >= 320 && h >= 240 && w <= 16384 && h <= 16384) return "";
                return "takes a size WxH from 320x240 to 16384x16384, got '" + text + "'";
            },
            "WxH"));
    app.add_flag("--fullscreen", fullscreen, "Play full screen (F11 or Alt+Enter switch in the game)");
    // Finite and at most a day: the count of frames must stay in range (and the run end).
    const CLI::Validator gameSeconds(
        [](std::string& text) -> std::string {
            double v = 0;
            const bool number = CLI::detail::lexical_cast(text, v);
            return number && std::isfinite(v) && v > 0 && v <= 86400 ? "" : "takes game seconds above 0, at most 86400";
        },
        "SECONDS");
    app.add_option("--seconds", demoSeconds, "Headless run without scripts: game seconds to run (at most a day)")
        ->check(gameSeconds);
    app.add_option("--describe", describe, "List a component type's fields with their kinds, defaults and help");
    bool autoplay = false;
    std::string levels = "0-9";
    app.add_flag("--autoplay", autoplay, "A bot plays the levels from the start scene and prints a summary");
    app.add_option("--levels", levels, "Autoplay: the levels to play, A-B within 0-9");
    bool human = false;
    app.add_flag("--human", human, "Autoplay: the bot plays like a person (reaction time, a shaky aim, no sight through walls)");
    int seeds = 0;
    app.add_option("--seeds", seeds, "Autoplay: play every difficulty over seeds 1..N and print each level's win rate")
        ->check(CLI::Range(1, 1000));
    double botFrame = 1.0 / 60.0;
    app.add_option("--frame-seconds", botFrame, "Headless autoplay: the game seconds of a frame (1/60 unless set)")
        ->check(CLI::Range(0.001, 0.25));
    std::string difficulty = "normal";
    app.add_option("--difficulty", difficulty, "How hard the enemies fight: easy, normal or hard (a window takes its settings page's)")
        ->check(CLI::IsMember(engine::Application::difficultyKeys()));
    std::string recordFile, replayFile;
    app.add_option("--record", recordFile, "Record the session (input, seed, state hashes) to this file");
    app.add_option("--replay", replayFile, "Play a recording back headless, checking its state hashes")
        ->check(CLI::ExistingFile);
    std::string saveAction, saveFile;
    CLI::App* save = app.add_subcommand("save", "Export, import or show the saved progress");
    save->add_option("action", saveAction, "export FILE, import FILE or show")->required();
    save->add_option("file", saveFile, "The save document");
    save->fallthrough();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ExtrasError& e) {
        std::string extras;
        for (const auto& a : app.remaining()) extras += (extras.empty() ? "" : " ") + a;
        return BadCommandLine("unknown option or argument: " + extras);
    } catch (const CLI::ParseError& e) {
        return BadCommandLine(e.what());
    }
    if (!screenshot.empty() && frames == 0) return BadCommandLine("--screenshot needs --frames N: the picture is taken after the last frame");
    if (headless && (!screenshot.empty() || !windowSize.empty() || fullscreen))
        return BadCommandLine(std::string(!screenshot.empty() ? "--screenshot" : !windowSize.empty() ? "--window" : "--fullscreen") +
                              " needs a window and cannot go with --headless");

    if (*save) return harness::RunSaveCommand(saveAction, saveFile, saveDir, std::cout, std::cerr);
    if (!describe.empty()) {
        engine::Registry registry;
        game::RegisterAllTypes(registry);
        return entry::DescribeType(registry, describe, std::cout, std::cerr) ? 0 : 2;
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
    options.recordFile = recordFile;
    options.recordingFailed = recordingFailed;
    options.difficulty = engine::Application::DifficultyOfKey(difficulty);

    try {
        if (autoplay) {
            harness::AutoplayOptions ao;
            if (!harness::ParseLevelRange(levels, ao.firstLevel, ao.lastLevel))
                return BadCommandLine("--levels: expected A-B within 0-9, got " + levels);
            engine::Log::SetConsole(false);
            ao.game = options;
            ao.human = human;
            ao.frameSeconds = botFrame;
            if (seeds > 0) return harness::RunAutoplayTable(ao, seeds, std::cout);
#ifdef MS_DESKTOP
            // Without --headless, a demo in a window when there is a display.
            if (!headless && desktop::CanOpenWindow()) {
                entry::WindowOptions w;
                w.game = options;
                if (!windowSize.empty()) {
                    char x = 0;
                    std::sscanf(windowSize.c_str(), "%d%c%d", &w.width, &x, &w.height);  // checked when parsed
                }
                w.fullscreen = fullscreen;
                return entry::AutoplayInWindow(w, ao, std::cout);
            }
#endif
            return harness::RunAutoplay(ao, std::cout);
        }
        if (!replayFile.empty()) {
            engine::Log::SetConsole(false);
            return app::Replay(replayFile, options, std::cout, std::cerr);
        }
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
        entry::WindowOptions w;
        w.game = options;
        w.frames = frames;
        w.screenshot = screenshot;
        w.gles = gles;
        if (!windowSize.empty()) {
            char x = 0;
            std::sscanf(windowSize.c_str(), "%d%c%d", &w.width, &x, &w.height);  // checked when parsed
        }
        w.fullscreen = fullscreen;
        w.scripts.assign(scripts.begin(), scripts.end());
        return entry::PlayInWindow(w);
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

}  // namespace

int main(int argc, char** argv) {
    const auto recordingFailed = std::make_shared<std::atomic<bool>>(false);
    const int code = Run(argc, argv, recordingFailed);
    // A recording that did not reach its file fails the run, whatever the session did.
    return code == 0 && recordingFailed->load() ? 1 : code;
}
