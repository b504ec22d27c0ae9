// The frame cost of a headless gameplay level as its fighting enemies grow: 0, 50, 100 and 200
// soldiers, all alive, seeing the player and shooting at it. The player stands on a tower in the middle
// of level 1's ground, its cover and own soldiers cleared away, with the soldiers in four rings around
// the tower's foot, so every soldier has a clear line to the player over the heads of the nearer rings.
// One iteration is one whole engine frame of 1/60 s (physics, the soldiers' looks, aims and shots, the
// player's damage, the level controller, the HUD), no drawing; the median of the repetitions is the
// figure. Targets: at most 50 us per frame with 100 soldiers, and the cost with 200 at most 2.1 times
// the cost with 100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "menu/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/PlayerContract.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "platform/touch/TouchInput.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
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

    explicit Fight(int soldiers) {
        app::Options options;
        options.dataDir = MS_DATA_DIR;
        options.saveDir = save;
        options.deterministicAds = true;
        game = std::make_unique<app::Game>(options);
        store::Prefs::SetInt(keys::Level, 0);
        engine::Engine& e = game->engine();
        if (!e.LoadSceneNow("GamePlay")) throw std::runtime_error("GamePlay did not load");
        game->Frame(kFrame);

        for (const char* path : {"/Levels/Levels0/Enemies", "/Levels/Levels0/Cover"})
            if (engine::GameObject* g = e.Find(path, true)) g->SetActive(false);
        engine::GameObject* level = e.Find("/Levels/Levels0", true);
        engine::GameObject& tower = e.CreateObject("BenchTower", level);
        tower.transform().SetLocalPosition({0, kTowerHeight / 2, 0});
        tower.AddComponent<engine::BoxCollider>().size = {2, kTowerHeight, 2};
        kit::PlayerContract* player = kit::FindPlayer();
        if (!player) throw std::runtime_error("no player in GamePlay");
        player->invulnerable = true;
        player->transform().SetPosition({0, kTowerHeight + 1.1f, 0});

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
        for (int i = 0; i < 120; ++i) game->Frame(kFrame);
    }
    ~Fight() {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }

    // Soldiers alive and hunting the player.
    int Fighting() {
        int n = 0;
        for (kit::NpcController* brain : kit::NpcController::Active())
            n += brain->huntPlayer && brain->npcHealth && brain->npcHealth->hitPoints > 0;
        return n;
    }
};

void BM_FightFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const int soldiers = static_cast<int>(state.range(0));
    Fight fight(soldiers);
    if (fight.Fighting() != soldiers) {
        state.SkipWithError(("only " + std::to_string(fight.Fighting()) + " soldiers fight").c_str());
        return;
    }
    kit::PlayerContract* player = kit::FindPlayer();
    const int hitsBefore = player->hitsTaken();
    for (auto _ : state) fight.game->Frame(kFrame);
    if (fight.Fighting() != soldiers) state.SkipWithError("soldiers stopped fighting during the run");
    state.counters["player_hits_per_frame"] =
        benchmark::Counter(player->hitsTaken() - hitsBefore, benchmark::Counter::kAvgIterations);
    state.SetLabel(std::to_string(soldiers) + " soldiers fighting");
}

}  // namespace

BENCHMARK(BM_FightFrame)->Arg(0)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(7)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
