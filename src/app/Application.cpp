#include "app/Application.h"

#include <stdexcept>

#include "app/Replay.h"
#include "game/TypeList.h"
#include "game/KeyRanges.h"
#include "platform/engine/Log.h"
#include "platform/store/Prefs.h"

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

std::unique_ptr<store::Store> Application::OpenStore(const Options& options) {
    const std::filesystem::path saveDir = options.saveDir.empty() ? store::Store::DefaultSaveDir() : options.saveDir;
    std::string error;
    auto opened = store::Store::Open(saveDir, &error);
    if (!opened) throw std::runtime_error(error);
    ResetValuesOutOfRange(*opened);
    return opened;
}

Application::Application(const Options& options)
    : options_(options), store_(OpenStore(options_)), loader_(options_.dataDir) {
    Bind();
    // Said on the player's screen as well as in the log: a save set aside, or one that keeps nothing.
    if (!store_->PlayerNotice().empty()) engine::Application::Notify(store_->PlayerNotice());
    try {
        // A recorded session steps its adverts with its frames, so that playing it back sees them
        // answer at the same frames.
        adsdk::SetDeterministic(options_.deterministicAds || !options_.recordFile.empty());
        // The consent answer lives beside the save, so a fresh save folder (a script's) asks anew.
        adsdk::SetConsentMemory(store_->FilePath().parent_path() / "consent.txt");
        if (!options_.adsSettings.empty()) {
            std::string adsError;
            if (!adsdk::Configure(options_.adsSettings, &adsError)) throw std::runtime_error("--ads: " + adsError);
        }
        engine::Random::Seed(options_.seed);
        engine::Application::SetDifficulty(options_.difficulty);
        game::RegisterAllTypes(registry_);
        engine_ = std::make_unique<engine::Engine>();
        engine_->SetBuildList({kStartScene, "MainMenu", "GamePlay"});
        engine_->SetSceneBuilder(loader_.Builder());
    } catch (...) {
        Unbind();
        throw;
    }
}

Application::~Application() {
    recorder_.reset();
    engine_.reset();
    adsdk::Shutdown();  // no SDK callback may run once the network is unbound
    Unbind();
}

// The one place where the facades learn of this application's services...
void Application::Bind() {
    engine::Registry::Use(&registry_);
    engine::Random::Use(&random_);
    engine::Application::Use(&state_);
    engine::AudioJournal::Use(&audio_);
    engine::Materials::Use(&materials_);
    engine::Screen::Use(&screen_);
    touch::TouchInput::Use(&touch_);
    adsdk::Use(&ads_);
    store::Prefs::Use(store_.get());
    scene::SceneLoader::SetCurrent(&loader_);
}

// ...and the one place where they forget them. Class-wide values of the game (counters, instance
// slots) go with the application too.
void Application::Unbind() {
    engine::ProcessValues::ResetAll();
    scene::SceneLoader::SetCurrent(nullptr);
    store::Prefs::Use(nullptr);
    adsdk::Use(nullptr);
    touch::TouchInput::Use(nullptr);
    engine::Screen::Use(nullptr);
    engine::Materials::Use(nullptr);
    engine::AudioJournal::Use(nullptr);
    engine::Application::Use(nullptr);
    engine::Random::Use(nullptr);
    engine::Registry::Use(nullptr);
}

void Application::Start() {
    if (!options_.recordFile.empty()) {
        recorder_.reset();
        recorder_ = std::make_unique<Recorder>(*this, options_.recordFile);
    }
    engine_->LoadSceneNow(engine_->buildList().front());
}

void Application::Frame(double realSeconds) {
    // What the frame writes is one transaction, on the disk before the next frame runs.
    store_->BeginFrame();
    if (recorder_) recorder_->BeforeFrame(realSeconds);
    touch::TouchInput::BeginFrame();
    // A frame-stepped advert network delivers what it owes for this frame before the frame runs; one
    // without a thread (the browser) delivers what has come due by the clock.
    adsdk::Step();
    adsdk::Pump();
    engine_->Frame(realSeconds);
    if (recorder_) recorder_->AfterFrame();
    store_->EndFrame();
}

}  // namespace app
