// The frame cost of a headless gameplay level as its fighting enemies grow: 0, 50, 100 and 200
// soldiers, all alive, seeing the player and shooting at it. The player stands on a tower in the middle
// of level 1's ground, its cover and own soldiers cleared away, with the soldiers in four rings around
// the tower's foot, so every soldier has a clear line to the player over the heads of the nearer rings.
// The level's navigation mesh is baked anew with the tower in it before the soldiers are placed, as a
// level's own geometry is when it loads: the timed frames hold the fight, not the bake that would
// otherwise take the tower in part way through them.
// Every soldier is set on the player from the start. One iteration is one whole engine frame of 1/60 s
// (physics, the soldiers' looks, aims and shots, the player's damage, the level controller, the HUD),
// no drawing; the median of the repetitions is the figure. "Opening" times the first ten seconds from
// the frame the soldiers are placed, "Settled" ten seconds after half a minute of fighting. Each run
// reports how many soldiers had the player as their target at its end ("fighting") and the hits the
// player took a frame. Targets: at most 50 us per frame with 100 soldiers, and the cost with 200 at most 2.1 times
// the cost with 100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "game/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/PlayerContract.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "platform/touch/TouchInput.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kTimedFrames = 600;    // ten seconds of the fight
constexpr int kSettleFrames = 1800;  // half a minute of fighting before the settled runs
constexpr float kTowerHeight = 7;
constexpr float kRings[] = {7, 9.5f, 12, 14.5f};

std::filesystem::path FreshSaveDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ms-combat-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a save folder for the benchmark");
    return pattern;
}

struct Fight {
    std::filesystem::path save = FreshSaveDir();
    std::unique_ptr<app::Game> game;

    Fight(int soldiers, bool settled) {
        app::Options options;
        options.dataDir = MS_DATA_DIR;
        options.saveDir = save;
        options.deterministicAds = true;
        game = std::make_unique<app::Game>(options);
        store::Prefs::SetInt(keys::Level, 0);
        engine::Engine& e = game->engine();
        if (!e.LoadSceneNow("GamePlay")) throw std::runtime_error("GamePlay did not load");
        game->Frame(kFrame);

        for (const char* path : {"/Levels/Levels0/Soldiers", "/Levels/Levels0/Cover"})
            if (engine::GameObject* g = e.Find(path, true)) g->SetActive(false);
        engine::GameObject* level = e.Find("/Levels/Levels0", true);
        engine::GameObject& tower = e.CreateObject("BenchTower", level);
        tower.transform().SetLocalPosition({0, kTowerHeight / 2, 0});
        tower.AddComponent<engine::BoxCollider>().size = {2, kTowerHeight, 2};
        std::vector<engine::NavMeshSurface*> surfaces;
        e.FindAll<engine::NavMeshSurface>(surfaces);
        for (engine::NavMeshSurface* s : surfaces)
            if (s->isActiveAndEnabled()) s->RebakeIfMoved();
        kit::PlayerContract* player = kit::FindPlayer();
        if (!player) throw std::runtime_error("no player in GamePlay");
        player->invulnerable = true;
        // Hunger and thirst hurt even an invulnerable player, and a player who starves restarts the
        // level: the fight would end part way through the run.
        player->usePlayerHunger = false;
        player->usePlayerThirst = false;
        player->transform().SetPosition({0, kTowerHeight + 1.1f, 0});

        // The level's own characters (the player's friends) would thin the rings out during the run.
        std::vector<kit::NpcController*> others;
        e.FindAll<kit::NpcController>(others);
        for (kit::NpcController* other : others) other->gameObject().SetActive(false);

        // The soldiers share out over the rings by the rings' length.
        float total = 0;
        for (float r : kRings) total += r;
        int placed = 0;
        for (size_t ring = 0; ring < std::size(kRings); ++ring) {
            const float r = kRings[ring];
            const int count = ring + 1 == std::size(kRings) ? soldiers - placed
                                                            : static_cast<int>(std::lround(soldiers * r / total));
            for (int i = 0; i < count; ++i) {
                const float a = 6.2831853f * (static_cast<float>(i) + 0.5f * static_cast<float>(ring % 2)) /
                                static_cast<float>(count);
                const engine::Vec3 at{r * std::sin(a), 0, r * std::cos(a)};
                scene::Instantiate("level_soldier", at, engine::LookRotation(-glm::normalize(at)), level)
                    .SetName("BenchSoldier" + std::to_string(placed + i));
            }
            placed += count;
        }
        game->Frame(kFrame);
        for (kit::NpcController* brain : Brains()) brain->TargetPlayer(0.45f);
        if (settled)
            for (int i = 0; i < kSettleFrames; ++i) game->Frame(kFrame);
    }
    ~Fight() {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }

    // The bench's own soldiers (the level's friends and others are left alone).
    std::vector<kit::NpcController*> Brains() {
        std::vector<kit::NpcController*> brains;
        game->engine().FindAll<kit::NpcController>(brains);
        std::erase_if(brains, [](kit::NpcController* b) { return b->gameObject().name().rfind("BenchSoldier", 0) != 0; });
        return brains;
    }
    // The navigation meshes baked so far.
    int Bakes() {
        std::vector<engine::NavMeshSurface*> surfaces;
        game->engine().FindAll<engine::NavMeshSurface>(surfaces);
        int n = 0;
        for (engine::NavMeshSurface* s : surfaces) n += s->bakeCount();
        return n;
    }
    // Soldiers alive and hunting the player.
    int Hunting() {
        int n = 0;
        for (kit::NpcController* brain : Brains())
            n += brain->huntPlayer && brain->npcHealth && brain->npcHealth->hitPoints > 0;
        return n;
    }
    int Alive() {
        int n = 0;
        for (kit::NpcController* brain : Brains()) n += brain->npcHealth && brain->npcHealth->hitPoints > 0;
        return n;
    }
    // Soldiers with the player as their target.
    int Fighting() {
        kit::PlayerContract* player = kit::FindPlayer();
        int n = 0;
        for (kit::NpcController* brain : Brains()) n += player && brain->target.get() == &player->gameObject();
        return n;
    }
};

// The timed frames, in a function of their own so an instruction count can be taken of them alone.
[[gnu::noinline]] void TimedFrames(benchmark::State& state, app::Game& game) {
    for (auto _ : state) game.Frame(kFrame);
}

// range(0): soldiers; range(1): 1 for the settled phase.
void BM_FightFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const int soldiers = static_cast<int>(state.range(0));
    const bool settled = state.range(1) != 0;
    Fight fight(soldiers, settled);
    if (fight.Hunting() != soldiers) {
        state.SkipWithError(("only " + std::to_string(fight.Hunting()) + " soldiers hunt the player").c_str());
        return;
    }
    kit::PlayerContract* player = kit::FindPlayer();
    const int hitsBefore = player->hitsTaken();
    const int bakesBefore = fight.Bakes();
    TimedFrames(state, *fight.game);
    state.counters["nav_bakes"] = fight.Bakes() - bakesBefore;
    if (fight.Hunting() != soldiers)
        state.SkipWithError(("only " + std::to_string(fight.Hunting()) + " soldiers still fight at the end of the run, alive " + std::to_string(fight.Alive())).c_str());
    state.counters["fighting"] = fight.Fighting();
    state.counters["player_hits_per_frame"] =
        benchmark::Counter(player->hitsTaken() - hitsBefore, benchmark::Counter::kAvgIterations);
    state.SetLabel(std::to_string(soldiers) + " soldiers, " + (settled ? "settled" : "opening"));
}

}  // namespace

BENCHMARK(BM_FightFrame)->ArgsProduct({{0, 50, 100, 200}, {0, 1}})->ArgNames({"soldiers", "settled"})
    ->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
