// Loading the GamePlay scene from its file: parse, build every object and component, set every field.
// Target: at most 20 ms (median) once the scene holds all ten levels.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/TypeList.h"
#include "platform/scene/SceneLoader.h"

namespace {

// A cold load, as the first time a session enters the level: a fresh loader reads the asset list and
// every prefab the scene names.
void LoadGamePlay(benchmark::State& state) {
    game::RegisterAllTypes();
    engine::Engine engine;
    size_t objects = 0;
    for (auto _ : state) {
        const scene::SceneLoader loader(MS_DATA_DIR);
        auto s = std::make_unique<engine::Scene>("GamePlay", 2);
        loader.Load(*s);
        objects = s->rootCount();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["roots"] = static_cast<double>(objects);
}

// The same with the loader kept (prefabs already read), as when the level is replayed.
void ReloadScene(benchmark::State& state, const char* name) {
    game::RegisterAllTypes();
    engine::Engine engine;
    const scene::SceneLoader loader(MS_DATA_DIR);
    for (auto _ : state) {
        auto s = std::make_unique<engine::Scene>(name, 2);
        loader.Load(*s);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(LoadGamePlay)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ReloadScene, GamePlay, "GamePlay")->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ReloadScene, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
