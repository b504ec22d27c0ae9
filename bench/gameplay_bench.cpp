// The frame cost of a headless gameplay level: the whole engine frame (physics, routines, the level
// controller, the player, the input mapping, the kit's motor, look, sights and weapons, the HUD's
// readouts), no drawing. One iteration is one frame of 1/60 s; the median of the repetitions is the
// figure. Target: at most 50 us per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "game/Keys.h"
#include "platform/engine/Log.h"
#include "platform/store/Prefs.h"
#include "platform/touch/TouchInput.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::filesystem::path FreshSaveDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ms-gameplay-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a save folder for the benchmark");
    return pattern;
}

// A level booted as a player reaches it: "Level" stored, the gameplay scene loaded, two seconds run so
// the fade, the first weapon and the opening routines are under way.
struct Level {
    std::filesystem::path save = FreshSaveDir();
    std::unique_ptr<app::Game> game;

    explicit Level(int level) {
        app::Options options;
        options.dataDir = MS_DATA_DIR;
        options.saveDir = save;
        options.deterministicAds = true;
        game = std::make_unique<app::Game>(options);
        store::Prefs::SetInt(keys::Level, level);
        if (!game->engine().LoadSceneNow("GamePlay")) throw std::runtime_error("GamePlay did not load");
        for (int i = 0; i < 120; ++i) game->Frame(kFrame);
    }
    ~Level() {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }
};

void BM_GameplayFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) level.game->Frame(kFrame);
    state.SetLabel("level " + std::to_string(state.range(0)));
}

// The same with the player walking, turning and firing the whole time.
void BM_GameplayFrameWhilePlaying(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Level level(static_cast<int>(state.range(0)));
    touch::TouchInput::SetAxis("Joystick Move Y", 0.8f);
    touch::TouchInput::SetAxis("Joystick Look X", 0.5f);
    touch::TouchInput::SetButton("Fire", true);
    for (auto _ : state) level.game->Frame(kFrame);
    state.SetLabel("level " + std::to_string(state.range(0)) + ", moving and firing");
}

}  // namespace

BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(4)->Arg(9)->Unit(benchmark::kMicrosecond)->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GameplayFrameWhilePlaying)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond)->Repetitions(7)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
