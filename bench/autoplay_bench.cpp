// The autoplay bot over all ten levels, headless, from a fresh save: one iteration is the whole run.
// Reported beside the wall time: game seconds played per wall second, and how many levels were won.
// Target: all ten levels in at most 60 s of wall time on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <sstream>

#include "harness/Autoplay.h"
#include "platform/engine/Log.h"

namespace {

void BM_AutoplayAllLevels(benchmark::State& state) {
    engine::Log::SetConsole(false);
    double gameSeconds = 0, wallSeconds = 0;
    int won = 0;
    for (auto _ : state) {
        harness::AutoplayOptions options;
        options.game.dataDir = MS_DATA_DIR;
        std::vector<harness::LevelResult> results;
        std::ostringstream table;
        const auto began = std::chrono::steady_clock::now();
        harness::RunAutoplay(options, table, &results);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        for (const auto& r : results) gameSeconds += r.playedSeconds;
        won = static_cast<int>(std::count_if(results.begin(), results.end(), [](const auto& r) { return r.won; }));
    }
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["levels_won"] = won;
}

}  // namespace

BENCHMARK(BM_AutoplayAllLevels)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
