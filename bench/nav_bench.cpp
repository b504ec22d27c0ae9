// What navigation adds to entering a level: the gameplay scene loaded as the game loads it, then its
// first frames, in which the level controller switches the level on and the level bakes its floor,
// walls and cover into its navigation mesh. One iteration is the whole load; the target for it is
// at most 20 ms (median). The bake alone is measured beside it, and so is a path query across a level.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "game/Keys.h"
#include "platform/engine/Log.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/store/Prefs.h"
#include "platform/touch/TouchInput.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Session {
    std::filesystem::path save;
    std::unique_ptr<app::Game> game;
    Session() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ms-nav-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a save folder for the benchmark");
        save = pattern;
        app::Options options;
        options.dataDir = MS_DATA_DIR;
        options.saveDir = save;
        options.deterministicAds = true;
        game = std::make_unique<app::Game>(options);
    }
    ~Session() {
        touch::TouchInput::Reset();
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }
    engine::NavMeshSurface& Surface(int level) {
        auto* g = game->engine().Find("/Levels/Levels" + std::to_string(level));
        auto* s = g ? g->GetComponent<engine::NavMeshSurface>() : nullptr;
        if (!s) throw std::runtime_error("the level has no navigation surface");
        return *s;
    }
};

void BM_EnterLevel(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Session session;
    const int level = static_cast<int>(state.range(0));
    store::Prefs::SetInt(keys::Level, level);
    int polygons = 0;
    for (auto _ : state) {
        if (!session.game->engine().LoadSceneNow("GamePlay")) throw std::runtime_error("GamePlay did not load");
        session.game->Frame(kFrame);
        session.game->Frame(kFrame);
        state.PauseTiming();
        engine::NavMeshSurface& s = session.Surface(level);
        polygons = s.mesh() ? s.mesh()->polygonCount() : 0;
        state.ResumeTiming();
    }
    state.counters["polygons"] = polygons;
    state.SetLabel("level " + std::to_string(level));
}

void BM_BakeLevel(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Session session;
    const int level = static_cast<int>(state.range(0));
    store::Prefs::SetInt(keys::Level, level);
    session.game->engine().LoadSceneNow("GamePlay");
    session.game->Frame(kFrame);
    session.game->Frame(kFrame);
    engine::NavMeshSurface& s = session.Surface(level);
    for (auto _ : state) benchmark::DoNotOptimize(s.Bake());
    state.SetLabel("level " + std::to_string(level));
}

void BM_PathAcrossLevel(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Session session;
    store::Prefs::SetInt(keys::Level, 0);
    session.game->engine().LoadSceneNow("GamePlay");
    session.game->Frame(kFrame);
    session.game->Frame(kFrame);
    engine::NavMesh* mesh = session.Surface(0).mesh();
    if (!mesh) throw std::runtime_error("level 0 has no mesh");
    std::vector<engine::Vec3> corners;
    for (auto _ : state) benchmark::DoNotOptimize(mesh->FindPath({-15, 0, -17}, {15, 0, 17}, corners));
    state.counters["corners"] = static_cast<double>(corners.size());
}

}  // namespace

BENCHMARK(BM_EnterLevel)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BakeLevel)->Arg(0)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PathAcrossLevel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
