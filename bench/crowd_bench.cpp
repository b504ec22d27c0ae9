// The frame cost of a level as its enemy count grows: level 9 booted as a player reaches it, with N
// enemy soldiers from the prefab standing on its floor around the player, every one alive and hunting
// the player. The player is invulnerable and never hungry or thirsty, so the fight goes on for the
// whole run. One iteration is one frame of 1/60 s; the median of the repetitions is the figure.
//
// Layouts:
// - Ring: the player in the open middle of the level, the soldiers packed round it a soldier's width
//   apart, nearest first, every one set on the player.
// - Corner: the player at the level's start, in a corner of the room, where the soldiers crowd into a
//   quarter of the ring and the ones behind push to get a clear shot. "CornerBySight" leaves each
//   soldier to find the player by sight, as a level does (only those with a line on it join in);
//   "Corner" sets every one on the player.
// - Spread: one soldier to every 2.5 m square round the middle, every one set on the player: the crowd
//   covers twice the floor at twice the count, so its density stays the same.
// Phases: "Opening" times the first ten seconds of the fight from the frame the soldiers are set on
// the player, when they push in; "Settled" times ten seconds after half a minute of fighting.
// Each run reports how many soldiers had a target ("fighting"), the spare rounds the player's guns
// loaded while it fired, and how many soldiers moved in the last frame.
// Targets: at most 50 us per frame at 100 enemies, idle and firing, and the cost at 200 at most 2.1
// times the cost at 100, in every layout and phase.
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
#include "game/Keys.h"
#include "platform/engine/Log.h"
#include "platform/engine/nav/NavMeshAgent.h"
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
constexpr int kTimedFrames = 600;     // ten seconds of the fight
constexpr int kSettleFrames = 1800;   // half a minute of fighting before the settled runs
constexpr int kAmmo = 1000000;        // the firing player's spare rounds

// Soldiers with a target, the player or another.
int Fighting(app::Game& game) {
    std::vector<kit::NpcController*> brains;
    game.engine().FindAll<kit::NpcController>(brains);
    int fighting = 0;
    for (kit::NpcController* brain : brains)
        if (brain->target) ++fighting;
    return fighting;
}

// Runs the frames of a benchmark and reports their heap allocations per frame beside the time, and
// at the end how many soldiers fight, the spare rounds the player's guns loaded and how many soldiers
// moved in the last frame.
[[gnu::noinline]] void RunFrames(benchmark::State& state, app::Game& game) {
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        game.Frame(kFrame);
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames) : 0.0;
    state.counters["fighting"] = Fighting(game);
    std::vector<kit::WeaponUnit*> weapons;
    game.engine().FindAll<kit::WeaponUnit>(weapons);
    long long spent = 0;
    for (kit::WeaponUnit* w : weapons)
        if (w->ammo > 0 && w->ammo <= kAmmo) spent += kAmmo - w->ammo;
    state.counters["player rounds"] = static_cast<double>(spent);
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

enum class Layout { Ring, Corner, CornerBySight, Spread };
enum class Phase { Opening, Settled };

const char* NameOf(Layout l) {
    switch (l) {
        case Layout::Ring: return "ring round the player";
        case Layout::Corner: return "quarter ring at the corner start";
        case Layout::CornerBySight: return "quarter ring at the corner start, found by sight";
        case Layout::Spread: return "spread at constant density";
    }
    return "";
}

struct Crowd {
    std::filesystem::path save = FreshSaveDir();
    std::unique_ptr<app::Game> game;

    Crowd(int enemies, Layout layout, Phase phase) {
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
        const bool inCorner = layout == Layout::Corner || layout == Layout::CornerBySight;
        if (!inCorner) {
            const engine::Vec3 middle = (floor->mesh()->boundsMin() + floor->mesh()->boundsMax()) * 0.5f;
            player->transform().SetPosition({middle.x, player->transform().position().y, middle.z});
            for (int i = 0; i < 5; ++i) game->Frame(kFrame);
        }
        const engine::Vec3 centre = player->transform().position();
        // The soldiers stand on the floor on a square grid, nearest first and no nearer than 6 units:
        // never inside a wall or cover, never outside the level.
        const float spacing = layout == Layout::Spread ? 2.5f : 1.75f;
        const int cells = static_cast<int>(70.0f / spacing);
        std::vector<engine::Vec3> spots;
        for (int gx = -cells; gx <= cells; ++gx)
            for (int gz = -cells; gz <= cells; ++gz) {
                const engine::Vec3 at = centre + engine::Vec3(gx * spacing, 0, gz * spacing);
                if (glm::length(at - centre) < 6.0f) continue;
                engine::Vec3 onMesh;
                if (!nav->SurfaceAt(at, 0.05f, &onMesh)) continue;
                if (std::abs(onMesh.x - at.x) > 0.01f || std::abs(onMesh.z - at.z) > 0.01f) continue;
                spots.push_back(at);
            }
        std::stable_sort(spots.begin(), spots.end(), [&](const engine::Vec3& a, const engine::Vec3& b) {
            return glm::length(a - centre) < glm::length(b - centre);
        });
        if (static_cast<int>(spots.size()) < enemies)
            throw std::runtime_error("the level's floor holds " + std::to_string(spots.size()) + " soldiers at this spacing");
        for (int i = 0; i < enemies; ++i) {
            const engine::Vec3 at = spots[static_cast<size_t>(i)];
            const engine::Quat facing = engine::LookRotation(engine::Vec3(centre.x - at.x, 0, centre.z - at.z));
            engine::GameObject& soldier = scene::Instantiate("enemy_soldier", at, facing);
            if (auto* brain = soldier.GetComponent<kit::NpcController>()) brain->huntPlayer = true;
        }
        game->Frame(kFrame);
        // Every one joins the fight, seen or not: those without a clear line close in.
        if (layout != Layout::CornerBySight) {
            std::vector<kit::NpcController*> brains;
            game->engine().FindAll<kit::NpcController>(brains);
            for (kit::NpcController* brain : brains) brain->TargetPlayer(0.45f);
        }
        if (phase == Phase::Settled)
            for (int i = 0; i < kSettleFrames; ++i) game->Frame(kFrame);
    }
    ~Crowd() {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }

    // The weapon in hand fires for as long as the trigger is held, with ammunition to spare.
    void HoldFire() {
        std::vector<kit::WeaponUnit*> weapons;
        game->engine().FindAll<kit::WeaponUnit>(weapons);
        for (kit::WeaponUnit* w : weapons) {
            w->semiAuto = false;
            w->ammo = kAmmo;
        }
        touch::TouchInput::SetButton("Fire", true);
    }
};

// range(0): enemies; range(1): layout; range(2): phase; range(3): 1 while the player fires.
void BM_Crowd(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const auto layout = static_cast<Layout>(state.range(1));
    const auto phase = static_cast<Phase>(state.range(2));
    const bool firing = state.range(3) != 0;
    Crowd crowd(static_cast<int>(state.range(0)), layout, phase);
    if (firing) crowd.HoldFire();
    RunFrames(state, *crowd.game);
    touch::TouchInput::SetButton("Fire", false);
    state.SetLabel(std::to_string(state.range(0)) + " enemies, " + NameOf(layout) + ", " +
                   (phase == Phase::Opening ? "opening" : "settled") + ", player " + (firing ? "firing" : "idle"));
}

void Args(benchmark::internal::Benchmark* b) {
    for (Layout layout : {Layout::Ring, Layout::Corner, Layout::CornerBySight, Layout::Spread})
        for (Phase phase : {Phase::Opening, Phase::Settled})
            for (int firing : {0, 1})
                for (int enemies : {100, 200})
                    b->Args({enemies, static_cast<int>(layout), static_cast<int>(phase), firing});
    b->Args({0, static_cast<int>(Layout::Ring), static_cast<int>(Phase::Settled), 0});
    b->Args({50, static_cast<int>(Layout::Ring), static_cast<int>(Phase::Settled), 0});
}

}  // namespace

BENCHMARK(BM_Crowd)->Apply(Args)->ArgNames({"enemies", "layout", "phase", "firing"})->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
