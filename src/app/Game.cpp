#include "app/Game.h"

#include <stdexcept>

#include "app/Replay.h"
#include "game/KeyRanges.h"
#include "types/TypeList.h"
#include "platform/engine/Log.h"

namespace app {

namespace {

// A save that opens but holds a value the game never writes (a byte flipped on the disk, an edit by
// hand) keeps every good key; only the bad ones go back to what a new game has, in one line.
void ResetValuesOutOfRange(store::Store& save) {
    std::vector<store::Store::Entry> entries;
    std::string error;
    if (!save.Entries(entries, &error)) return;
    std::string reset;
    for (const auto& [key, value] : entries) {
        const std::optional<keys::Range> range = keys::RangeOf(key);
        if (!range || range->Contains(value)) continue;
        save.SetInt(key, 0);
        reset += (reset.empty() ? "" : ", ") + engine::Log::Printable(key, 40) + " = " + std::to_string(value) +
                 " (" + std::to_string(range->min) + ".." + std::to_string(range->max) + ")";
    }
    if (!reset.empty())
        engine::Log::ErrorToConsole("save file '" + engine::Log::Printable(save.FilePath().string(), 400) +
                                    "' held values the game never writes; set back to a new game's 0: " + reset);
}

}  // namespace

std::unique_ptr<store::Store> Game::OpenStore(const Options& options) {
    const std::filesystem::path saveDir = options.saveDir.empty() ? store::Store::DefaultSaveDir() : options.saveDir;
    std::string error;
    auto opened = store::Store::Open(saveDir, &error);
    if (!opened) throw std::runtime_error(error);
    ResetValuesOutOfRange(*opened);
    return opened;
}

Game::Game(const Options& options) : options_(options) {
    services_.store = OpenStore(options_);
    services_.loader = std::make_unique<scene::SceneLoader>(options_.dataDir);
    binding_.emplace(services_);
    // Said on the player's screen as well as in the log: a save set aside, or one that keeps nothing.
    if (!services_.store->PlayerNotice().empty()) engine::Application::Notify(services_.store->PlayerNotice());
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
    // What the frame writes is one transaction, on the disk before the next frame runs.
    services_.store->BeginFrame();
    if (recorder_) recorder_->BeforeFrame(realSeconds);
    touch::TouchInput::BeginFrame();
    // A frame-stepped advert network delivers what it owes for this frame before the frame runs; one
    // without a thread (the browser) delivers what has come due by the clock.
    adsdk::Step();
    adsdk::Pump();
    engine_->Frame(realSeconds);
    if (recorder_) recorder_->AfterFrame();
    // A frame whose writes did not reach the disk (a full disk, a failing drive) showed progress
    // that is not saved: the store reads its values from the file again, so what the game shows from
    // the next frame on is what the save holds, and the player is told once.
    if (!services_.store->EndFrame() && !toldSaveFailed_) {
        toldSaveFailed_ = true;
        engine::Application::Notify(kSaveFailedNotice);
    }
}

}  // namespace app
