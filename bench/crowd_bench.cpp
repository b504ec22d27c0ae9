// The frame cost of a level as its enemy count grows: level 9 booted as a player reaches it, with N
// enemy soldiers from the prefab placed in rings around the player's start, every one alive, hunting the
// player and shooting at it. The player is invulnerable so the fight goes on for the whole run. One
// iteration is one frame of 1/60 s; the median of the repetitions is the figure.
// Targets: at most 50 us per frame at 100 enemies, idle and firing, and the cost at 200 at most 2.1
// times the cost at 100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "harness/Game.h"
#include "menu/Keys.h"
#include "platform/engine/Log.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/PlayerContract.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "platform/touch/TouchInput.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::filesystem::path FreshSaveDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ms-crowd-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a save folder for the benchmark");
    return pattern;
}

struct Crowd {
    std::filesystem::path save = FreshSaveDir();
    std::unique_ptr<harness::Game> game;

    explicit Crowd(int enemies) {
        harness::GameOptions options;
        options.dataDir = MS_DATA_DIR;
        options.saveDir = save;
        options.deterministicAds = true;
        game = std::make_unique<harness::Game>(options);
        store::Prefs::SetInt(keys::Level, 9);
        if (!game->engine().LoadSceneNow("GamePlay")) throw std::runtime_error("GamePlay did not load");
        for (int i = 0; i < 120; ++i) game->Frame(kFrame);

        kit::PlayerContract* player = game->engine().FindFirst<kit::PlayerContract>();
        if (!player) throw std::runtime_error("no player in the level");
        player->invulnerable = true;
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
        for (int i = 0; i < 60; ++i) game->Frame(kFrame);
    }
    ~Crowd() {
        touch::TouchInput::Reset();
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }
};

void BM_CrowdIdle(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) crowd.game->Frame(kFrame);
    state.SetLabel(std::to_string(state.range(0)) + " enemies, player idle");
}

void BM_CrowdFiring(benchmark::State& state) {
    engine::Log::SetConsole(false);
    Crowd crowd(static_cast<int>(state.range(0)));
    touch::TouchInput::SetButton("Fire", true);
    for (auto _ : state) crowd.game->Frame(kFrame);
    state.SetLabel(std::to_string(state.range(0)) + " enemies, player firing");
}

}  // namespace

BENCHMARK(BM_CrowdIdle)->Arg(0)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CrowdFiring)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
