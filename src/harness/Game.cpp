/*
 * Boots the application and takes it down again around process-wide services: the preferences, the
 * advert network, the current scene loader, touch input and the random generator. The constructor
 * opens the store first and builds the engine last, and the destructor begins with the engine.
 * Since those services are shared, two Game objects must not overlap: the destructor of one would
 * clear what the other had installed.
 */
#include "harness/Game.h"

#include <stdexcept>

#include "game/TypeList.h"
#include "harness/Commands.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "platform/touch/TouchInput.h"

namespace harness {

namespace {
// A static inside a function is built on first use, so a hook can be added at any point of
// start-up. The list outlives each Game.
std::vector<std::function<void()>>& BeforeFrameHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
std::vector<std::function<void()>>& RestartHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void AddBeforeFrameHook(std::function<void()> hook) { BeforeFrameHooks().push_back(std::move(hook)); }
void AddRestartHook(std::function<void()> hook) { RestartHooks().push_back(std::move(hook)); }

Game::Game(const GameOptions& options) : options_(options) {
    const std::filesystem::path saveDir = options_.saveDir.empty() ? store::Store::DefaultSaveDir() : options_.saveDir;
    std::string error;
    store_ = store::Store::Open(saveDir, &error);
    if (!store_) throw std::runtime_error(error);
    store::Prefs::Use(store_.get());

    adsdk::SetDeterministic(options_.deterministicAds);
    if (!options_.adsSettings.empty()) {
        std::string adsError;
        if (!adsdk::Configure(options_.adsSettings, &adsError)) throw std::runtime_error("--ads: " + adsError);
    }
    game::RegisterAllTypes();
    // Seeding on each boot gives a restarted game the same starting point for its random numbers.
    engine::Random::Seed(options_.seed);
    loader_ = std::make_unique<scene::SceneLoader>(options_.dataDir);
    scene::SceneLoader::SetCurrent(loader_.get());  // game code instantiates prefabs through it
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetBuildList({kStartScene, "MainMenu", "GamePlay"});
    engine_->SetSceneBuilder(loader_->Builder());
}

Game::~Game() {
    // The engine goes while the loader and the store are still installed, because its components
    // may write preferences as they are destroyed.
    engine_.reset();
    scene::SceneLoader::SetCurrent(nullptr);
    // Process-wide values of the game and its platform go with the application.
    engine::ProcessValues::ResetAll();
    // These hooks run whenever a Game is destroyed, so also at the end of a script and not just
    // when `start` replaces the game.
    for (auto& hook : RestartHooks()) hook();
    touch::TouchInput::Reset();
    engine::Application::Reset();
    // The store itself is freed after this body, with the other members, so the shared pointer is
    // withdrawn while it still points to a live object.
    store::Prefs::Use(nullptr);
}

void Game::Start() { engine_->LoadSceneNow(engine_->buildList().front()); }

void Game::Frame(double realSeconds) {
    touch::TouchInput::BeginFrame();
    // A frame-stepped advert network delivers what it owes for this frame before the frame runs.
    adsdk::Step();
    for (auto& hook : BeforeFrameHooks()) hook();
    engine_->Frame(realSeconds);
}

}  // namespace harness
