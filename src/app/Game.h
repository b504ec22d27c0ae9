#pragma once
// The running game (the owner of one run of the application): it owns the engine with its build
// list and the game's services (the import table of platform/Services.h: registry, save store, scene
// loader, touch input, advert and consent network, random generator, application state, screen
// size, what the media layer remembers of the run), bound to the static facades for exactly its own
// life. Two games in a row share nothing but the save folder.
//
// The desktop and the headless runner drive it through this one interface: start, step a frame,
// feed input, read the scenes. Neither knows the other.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <optional>

#include "platform/Services.h"
#include "platform/engine/Engine.h"

namespace app {

struct Options {
    std::filesystem::path dataDir;   // data/
    std::filesystem::path saveDir;   // empty: the user's data folder
    uint64_t seed = 1;
    std::string adsSettings;         // --ads KEY=VALUE,...
    bool deterministicAds = false;   // scripts and counted runs: advert latencies count in frames
    std::filesystem::path recordFile;  // --record: the session from Start on is written here
    // Set once a recording of the run did not reach its file (said in one line); shared by the games
    // a script restarts, so the run's end can fail. None: each game says it for itself.
    std::shared_ptr<std::atomic<bool>> recordingFailed;
    int difficulty = 1;              // the enemies' difficulty: 0 easy, 1 normal, 2 hard
};

class Recorder;

class Game {
public:
    // Throws std::runtime_error with one clear line when the save folder is unusable or an advert
    // setting is bad.
    explicit Game(const Options& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Boots at build index 0, as the game does on a device. LoadError passes through. With a
    // recordFile the recording starts here.
    void Start();
    // One frame of realSeconds: this frame's input edges, what the advert network owes for the frame
    // (in frame-stepped mode), then the engine's frame.
    void Frame(double realSeconds);
    bool quitRequested() const { return engine_->quitRequested(); }

    // Input: the front end writes buttons and axes by action name through touch::TouchInput, which
    // reads this application's state while it runs.
    touch::TouchState& input() { return services_.touch; }

    // The scenes, for drawing and for scripts.
    engine::Engine& engine() { return *engine_; }
    const engine::Engine& engine() const { return *engine_; }
    const scene::SceneLoader& loader() const { return *services_.loader; }
    engine::Registry& registry() { return services_.registry; }
    store::Store& save() { return *services_.store; }
    const Options& options() const { return options_; }

    static constexpr const char* kStartScene = "Start";
    // Said on screen the first time a frame's progress did not reach the save.
    static constexpr const char* kSaveFailedNotice =
        "Your latest progress could not be saved; the game goes on from what your save holds.";

private:
    static std::unique_ptr<store::Store> OpenStore(const Options& options);

    Options options_;
    platform::Services services_;
    std::optional<platform::ServiceBinding> binding_;  // made once the save is open
    // The engine binds itself as the current one for as long as it lives; it goes first at the end,
    // while the store is still open for what its components write on the way out.
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<Recorder> recorder_;  // ends before the engine
    bool toldSaveFailed_ = false;
};

}  // namespace app
