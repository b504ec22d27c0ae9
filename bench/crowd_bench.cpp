// The frame cost of a level as its enemy count grows: level 9 booted as a player reaches it, with N
// enemy soldiers from the prefab standing on its floor around the player, every one alive, hunting the
// player and shooting at it. The player is invulnerable and never hungry or thirsty, so the fight goes
// on for the whole run. One iteration is one frame of 1/60 s; the median of the repetitions is the
// figure.
//
// The player stands in the open middle of the level, so the soldiers can stand all round; the
// "AtStart" runs keep the player at the level's start, in a corner of the room, where the soldiers
// crowd into a quarter of the ring and the ones behind push to get a clear shot.
// Targets: at most 50 us per frame at 100 enemies, idle and firing, and the cost at 200 at most 2.1
// times the cost at 100.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/Game.h"
#include "menu/Keys.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/NavMeshAgent.h"
#include "platform/engine/nav/NavMeshSurface.h"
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

// Runs the frames of a benchmark and reports their heap allocations per frame beside the time, and
// at the end how many soldiers fight, whether the player shoots and how many soldiers moved in the
// last frame.
void RunFrames(benchmark::State& state, app::Game& game) {
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        game.Frame(kFrame);
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames) : 0.0;
    int fighting = 0;
    for (kit::NpcController* brain : kit::NpcController::Active())
        if (brain->target) ++fighting;
    state.counters["fighting"] = fighting;
    std::vector<kit::WeaponUnit*> weapons;
    game.engine().FindAll<kit::WeaponUnit>(weapons);
    int shooting = 0;
    for (kit::WeaponUnit* w : weapons) shooting += w->shooting ? 1 : 0;
    state.counters["player shooting"] = shooting;
    std::vector<engine::NavMeshAgent*> agents;
    game.engine().FindAll<engine::NavMeshAgent>(agents);
    std::vector<engine::Vec3> was;
    for (engine::NavMeshAgent* a : agents) was.push_back(a->transform().position());
    game.Frame(kFrame);
    int moving = 0;
    for (size_t i = 0; i < agents.size(); ++i)
        moving += glm::length(agents[i]->transform().position() - was[i]) > 1e-4f ? 1 : 0;
    state.counters["moving"] = moving;
}

std::filesystem::path FreshSaveDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ms-crowd-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a save folder for the benchmark");
    return pattern;
}

enum class Where { Middle, Start };

struct Crowd {
    std::filesystem::path save = FreshSaveDir();
    std::unique_ptr<app::Game> game;

    Crowd(int enemies, Where where) {
        app::Options options;
        options.dataDir = MS_DATA_DIR;
        options.saveDir = save;
        options.deterministicAds = true;
        game = std::make_unique<app::Game>(options);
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
        engine::Navigation* nav = engine::Navigation::Find();
        engine::NavMeshSurface* floor = nav ? nav->SurfaceAt(player->transform().position(), 2) : nullptr;
        if (!floor || !floor->mesh()) throw std::runtime_error("the level has no navigation mesh");
        if (where == Where::Middle) {
            const engine::Vec3 middle = (floor->mesh()->boundsMin() + floor->mesh()->boundsMax()) * 0.5f;
            player->transform().SetPosition({middle.x, player->transform().position().y, middle.z});
            for (int i = 0; i < 5; ++i) game->Frame(kFrame);
        }
        const engine::Vec3 centre = player->transform().position();
        // The soldiers stand on the floor a soldier's width apart on a square grid, nearest first and
        // no nearer than 6 units: never inside a wall or cover, never outside the level.
        constexpr float kSpacing = 1.75f;
        std::vector<engine::Vec3> spots;
        for (int gx = -40; gx <= 40; ++gx)
            for (int gz = -40; gz <= 40; ++gz) {
                const engine::Vec3 at = centre + engine::Vec3(gx * kSpacing, 0, gz * kSpacing);
                if (glm::length(at - centre) < 6.0f) continue;
                engine::Vec3 onMesh;
                if (!nav->SurfaceAt(at, 0.05f, &onMesh)) continue;
                if (std::abs(onMesh.x - at.x) > 0.01f || std::abs(onMesh.z - at.z) > 0.01f) continue;
                spots.push_back(at);
            }
        std::stable_sort(spots.begin(), spots.end(), [&](const engine::Vec3& a, const engine::Vec3& b) {
            return glm::length(a - centre) < glm::length(b - centre);
        });
        if (static_cast<int>(spots.size()) < enemies) throw std::runtime_error("the level's floor is too small");
        for (int i = 0; i < enemies; ++i) {
            const engine::Vec3 at = spots[static_cast<size_t>(i)];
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
    Crowd crowd(static_cast<int>(state.range(0)), Where::Middle);
    RunFrames(state, *crowd.game);
    state.SetLabel(std::to_string(state.range(0)) + " enemies, player idle");
}

void BM_CrowdIdleAtStart(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Crowd crowd(static_cast<int>(state.range(0)), Where::Start);
    RunFrames(state, *crowd.game);
    state.SetLabel(std::to_string(state.range(0)) + " enemies, player idle in the corner start");
}

void BM_CrowdFiring(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Crowd crowd(static_cast<int>(state.range(0)), Where::Middle);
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
BENCHMARK(BM_CrowdIdleAtStart)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
