#include "app/Game.h"

#include <stdexcept>

#include "app/Replay.h"
#include "game/TypeList.h"

namespace app {

std::unique_ptr<store::Store> Game::OpenStore(const Options& options) {
    const std::filesystem::path saveDir = options.saveDir.empty() ? store::Store::DefaultSaveDir() : options.saveDir;
    std::string error;
    auto opened = store::Store::Open(saveDir, &error);
    if (!opened) throw std::runtime_error(error);
    return opened;
}

Game::Game(const Options& options) : options_(options) {
    services_.store = OpenStore(options_);
    services_.loader = std::make_unique<scene::SceneLoader>(options_.dataDir);
    binding_.emplace(services_);
    // A recorded session steps its adverts with its frames, so that playing it back sees them answer
    // at the same frames.
    adsdk::SetDeterministic(options_.deterministicAds || !options_.recordFile.empty());
    // The consent answer lives beside the save, so a fresh save folder (a script's) asks anew.
    adsdk::SetConsentMemory(services_.store->FilePath().parent_path() / "consent.txt");
    if (!options_.adsSettings.empty()) {
        std::string adsError;
        if (!adsdk::Configure(options_.adsSettings, &adsError)) throw std::runtime_error("--ads: " + adsError);
    }
    engine::Random::Seed(options_.seed);
    engine::Application::SetDifficulty(options_.difficulty);
    game::RegisterAllTypes(services_.registry);
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetBuildList({kStartScene, "MainMenu", "GamePlay"});
    engine_->SetSceneBuilder(services_.loader->Builder());
}

// The recording and the engine end while the services are still bound: what the components write on
// the way out reaches this application's save.
Game::~Game() {
    recorder_.reset();
    engine_.reset();
}

void Game::Start() {
    if (!options_.recordFile.empty()) {
        recorder_.reset();
        recorder_ = std::make_unique<Recorder>(*this, options_.recordFile);
    }
    engine_->LoadSceneNow(engine_->buildList().front());
}

void Game::Frame(double realSeconds) {
    if (recorder_) recorder_->BeforeFrame(realSeconds);
    touch::TouchInput::BeginFrame();
    // A frame-stepped advert network delivers what it owes for this frame before the frame runs; one
    // without a thread (the browser) delivers what has come due by the clock.
    adsdk::Step();
    adsdk::Pump();
    engine_->Frame(realSeconds);
    if (recorder_) recorder_->AfterFrame();
}

}  // namespace app
