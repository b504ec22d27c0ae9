// The frame cost of a level as its enemy count grows: level 9 booted as a player reaches it, with N
// enemy soldiers from the prefab placed in rings around the player's start, every one alive, hunting the
// player and shooting at it. The player is invulnerable and never hungry or thirsty, so the fight goes
// on for the whole run. One iteration is one frame of 1/60 s; the median of the repetitions is the
// figure.
// Targets: at most 50 us per frame at 100 enemies, idle and firing, and the cost at 200 at most 2.1
// times the cost at 100.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "menu/Keys.h"
#include "platform/engine/Log.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "platform/touch/TouchInput.h"

// Every heap allocation of the process is counted, so the run can report what a frame allocates.
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs the frames of a benchmark and reports their heap allocations per frame beside the time.
void RunFrames(benchmark::State& state, app::Application& game) {
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        game.Frame(kFrame);
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames) : 0.0;
    // How many of them are in the fight at the end: brains with a target.
    int fighting = 0;
    for (kit::NpcController* brain : kit::NpcController::Active())
        if (brain->target) ++fighting;
    state.counters["fighting"] = fighting;
    std::vector<kit::WeaponUnit*> weapons;
    game.engine().FindAll<kit::WeaponUnit>(weapons);
    int shooting = 0;
    for (kit::WeaponUnit* w : weapons) shooting += w->shooting ? 1 : 0;
    state.counters["player shooting"] = shooting;
}

std::filesystem::path FreshSaveDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ms-crowd-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a save folder for the benchmark");
    return pattern;
}

struct Crowd {
    std::filesystem::path save = FreshSaveDir();
    std::unique_ptr<app::Application> game;

    explicit Crowd(int enemies) {
        app::Options options;
        options.dataDir = MS_DATA_DIR;
        options.saveDir = save;
        options.deterministicAds = true;
        game = std::make_unique<app::Application>(options);
        store::Prefs::SetInt(keys::Level, 9);
        if (!game->engine().LoadSceneNow("GamePlay")) throw std::runtime_error("GamePlay did not load");
        for (int i = 0; i < 120; ++i) game->Frame(kFrame);

        kit::PlayerContract* player = game->engine().FindFirst<kit::PlayerContract>();
        if (!player) throw std::runtime_error("no player in the level");
        player->invulnerable = true;
        // Hunger and thirst hurt even an invulnerable player, and a player who starves restarts the
        // level: the fight would end part way through a long run.
        player->usePlayerHunger = false;
        player->usePlayerThirst = false;
        const engine::Vec3 centre = player->transform().position();
        // Rings of 25 around the player, 6 to 20 units out, each soldier turned toward the player.
        for (int i = 0; i < enemies; ++i) {
            const int ring = i / 25;
            const float radius = 6.0f + 3.5f * static_cast<float>(ring % 5);
            const float angle = (static_cast<float>(i % 25) + 0.5f * static_cast<float>(ring)) * 6.2831853f / 25.0f;
            const engine::Vec3 at = centre + engine::Vec3(std::sin(angle) * radius, 0, std::cos(angle) * radius);
            const engine::Quat facing = engine::LookRotation(engine::Vec3(centre.x - at.x, 0, centre.z - at.z));
            engine::GameObject& soldier = scene::Instantiate("enemy_soldier", at, facing);
            if (auto* brain = soldier.GetComponent<kit::NpcController>()) brain->huntPlayer = true;
        }
        game->Frame(kFrame);
        // Every one joins the fight, seen or not: those without a clear line close in.
        for (kit::NpcController* brain : kit::NpcController::Active()) brain->TargetPlayer(0.45f);
        for (int i = 0; i < 60; ++i) game->Frame(kFrame);
    }
    ~Crowd() {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }
};

void BM_CrowdIdle(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Crowd crowd(static_cast<int>(state.range(0)));
    RunFrames(state, *crowd.game);
    state.SetLabel(std::to_string(state.range(0)) + " enemies, player idle");
}

void BM_CrowdFiring(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Crowd crowd(static_cast<int>(state.range(0)));
    // The weapon in hand fires for as long as the trigger is held, with ammunition to spare.
    std::vector<kit::WeaponUnit*> weapons;
    crowd.game->engine().FindAll<kit::WeaponUnit>(weapons);
    for (kit::WeaponUnit* w : weapons) {
        w->semiAuto = false;
        w->ammo = 1000000;
    }
    touch::TouchInput::SetButton("Fire", true);
    RunFrames(state, *crowd.game);
    state.SetLabel(std::to_string(state.range(0)) + " enemies, player firing");
}

}  // namespace

BENCHMARK(BM_CrowdIdle)->Arg(0)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CrowdFiring)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
