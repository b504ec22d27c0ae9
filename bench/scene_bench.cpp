// Loading the GamePlay scene from its file: parse, build every object and component, set every field.
// Target: at most 20 ms (median) once the scene holds all ten levels.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "types/TypeList.h"
#include "platform/engine/Registry.h"
#include "platform/scene/SceneLoader.h"

namespace {

// Carries plain numeric fields. The enemy prefab sets hitPoints to 80 on its root, while armour
// appears in no JSON here and keeps its default.
struct BenchHealth : engine::Component {
    int hitPoints = 100;
    float armour = 0;
};
// Has a field of each shape the benchmark wants filled: an object reference, a component
// reference, a list of references, a list of numbers and an event list.
struct BenchLink : engine::Component {
    engine::Ref<engine::GameObject> target;
    engine::Ref<BenchHealth> health;
    std::vector<engine::Ref<engine::GameObject>> points;
    std::vector<int> counts;
    engine::EventList onClick;
    void Ping() {}
};

// A stand-in for the finished GamePlay scene, until it holds its ten levels: ten levels of 30 enemies
// (a prefab of 9 objects with cross references), 20 spawn points each, and a HUD of 300 buttons.
std::filesystem::path WriteTenLevels() {
    // The process id keeps two runs at once out of each other's files. LoadTenLevels later deletes
    // the folder above data, the one that carries the id.
    auto dir = std::filesystem::temp_directory_path() / ("ms-bench-" + std::to_string(::getpid())) / "data";
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs/bench_enemy.json") << R"({ "name": "Enemy", "components": [ { "type": "BenchHealth", "hitPoints": 80 },
        { "type": "BenchLink", "target": "./Body/Head", "health": ".", "points": ["./Eyes", "./Gun", "./Gun/Muzzle"] } ],
      "children": [ { "name": "Body", "children": [ { "name": "Head", "components": [ { "type": "BenchHealth" } ] },
                                                   { "name": "Legs" } ] },
                    { "name": "Eyes" }, { "name": "Gun", "children": [ { "name": "Muzzle" }, { "name": "Clip" } ] },
                    { "name": "Ragdoll", "active": false } ] })";
    // GameController refers to a button near the end of the file, and the buttons refer back to
    // GameController, so no order of building lets every reference be resolved as it is read.
    std::string s = R"({ "scene": "TenLevels", "objects": [ { "name": "GameController", "components": [ { "type": "BenchLink",
        "target": "/HUD/Button0", "counts": [5, 0, 0, 9, 11, 0, 10, 10, 10, 12] } ] }, { "name": "Levels", "children": [)";
    for (int l = 0; l < 10; ++l) {
        s += std::string(l ? "," : "") + R"({ "name": "Level)" + std::to_string(l) + R"(", "active": false, "children": [)";
        for (int p = 0; p < 20; ++p)
            s += std::string(p ? "," : "") + R"({ "name": "startPosition)" + std::to_string(p) + R"(", "position": [)" +
                 std::to_string(p) + ", 0, " + std::to_string(l) + "] }";
        s += R"(, { "name": "Group1" } ] })";
    }
    s += "] }";
    // Enemies are entries of the top-level list, after the closed Levels entry, and name their
    // Group1 through the parent path. 10 levels x 30 enemies x 9 objects gives 2700 of the scene's
    // 3223 objects.
    for (int l = 0; l < 10; ++l)
        for (int e = 0; e < 30; ++e)
            s += R"(, { "prefab": "bench_enemy", "name": "E)" + std::to_string(e) + R"(", "parent": "/Levels/Level)" +
                 std::to_string(l) + R"(/Group1", "position": [1, 0, 2], "rotation": [0, 180, 0],
                 "overrides": { "Body/Head": { "components": [ { "type": "BenchHealth", "hitPoints": 30 } ] } } })";
    s += R"(, { "name": "HUD", "children": [)";
    // Buttons spread their targets over the levels: Button13 has 13 % 10 = 3 and points at
    // /Levels/Level3/startPosition3, which exists because each level gets positions 0 to 19.
    for (int b = 0; b < 300; ++b)
        s += std::string(b ? "," : "") + R"({ "name": "Button)" + std::to_string(b) + R"(", "components": [ { "type": "BenchLink",
            "onClick": [ { "target": "/GameController#BenchLink", "method": "Ping" } ], "target": "/Levels/Level)" +
             std::to_string(b % 10) + R"(/startPosition3" } ] })";
    s += "] } ] }";
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // loader opens the file.
    std::ofstream(dir / "scenes/TenLevels.json") << s;
    return dir;
}

void LoadTenLevels(benchmark::State& state) {
    auto& r = engine::Registry::Get();
    // The names given here must match the type, field and method strings in the JSON from
    // WriteTenLevels, and must be registered before the first Load.
    r.Add<BenchHealth>("BenchHealth").Field("hitPoints", &BenchHealth::hitPoints).Field("armour", &BenchHealth::armour);
    r.Add<BenchLink>("BenchLink")
        .Field("target", &BenchLink::target)
        .Field("health", &BenchLink::health)
        .Field("points", &BenchLink::points)
        .Field("counts", &BenchLink::counts)
        .Field("onClick", &BenchLink::onClick)
        .Handler("Ping", &BenchLink::Ping);
    const auto dir = WriteTenLevels();
    engine::Engine engine;
    for (auto _ : state) {
        // Built inside the loop, so reading the prefab again is part of each measured load.
        const scene::SceneLoader loader(dir);
        auto s = std::make_unique<engine::Scene>("TenLevels", 2);
        loader.Load(*s);
        // Tearing the scene down is kept out of the measured time.
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir.parent_path());
}

// A cold load, as the first time a session enters the level: a fresh loader reads the asset list and
// every prefab the scene names.
void LoadGamePlay(benchmark::State& state) {
    game::RegisterAllTypes(engine::Registry::Get());
    engine::Engine engine;
    size_t objects = 0;
    for (auto _ : state) {
        const scene::SceneLoader loader(MS_DATA_DIR);
        auto s = std::make_unique<engine::Scene>("GamePlay", 2);
        loader.Load(*s);
        // Read before the reset, which leaves s null.
        objects = s->rootCount();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["roots"] = static_cast<double>(objects);
}

// The same with the loader kept (prefabs already read), as when the level is replayed.
void ReloadScene(benchmark::State& state, const char* name) {
    game::RegisterAllTypes(engine::Registry::Get());
    engine::Engine engine;
    // Lives outside the loop, so what it has read carries over between iterations, though each
    // call of the function starts with a new one.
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
BENCHMARK_CAPTURE(ReloadScene, Start, "Start")->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ReloadScene, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Nine repetitions are condensed to aggregates, and the median among them is the figure to hold
// against the target.
BENCHMARK(LoadTenLevels)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
