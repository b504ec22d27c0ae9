#pragma once
// The running application: it owns every service of the game (the engine with its build list, the
// type registry, the save store, the scene loader, the touch input, the advert and consent network,
// the random generator, the application state, the screen size and what the media layer remembers of
// the run) and binds them to the static facades that the game's classes call (Registry::Get, Prefs,
// SceneLoader::Current, TouchInput, Random, Application, Screen, AudioJournal, Materials, the advert
// SDK). The binding is made in one place, the constructor, and cleared in one place, the
// destructor, so two applications in a row share nothing but the save folder.
//
// The desktop and the headless runner drive it through this one interface: start, step a frame,
// feed input, read the scenes. Neither knows the other.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/ui/Screen.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Store.h"
#include "platform/touch/TouchInput.h"

namespace app {

struct Options {
    std::filesystem::path dataDir;   // data/
    std::filesystem::path saveDir;   // empty: the user's data folder
    uint64_t seed = 1;
    std::string adsSettings;         // --ads KEY=VALUE,...
    bool deterministicAds = false;   // scripts and counted runs: advert latencies count in frames
    std::filesystem::path recordFile;  // --record: the session from Start on is written here
    int difficulty = 1;              // the enemies' difficulty: 0 easy, 1 normal, 2 hard
};

class Recorder;

class Application {
public:
    // Throws std::runtime_error with one clear line when the save folder is unusable or an advert
    // setting is bad.
    explicit Application(const Options& options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Boots at build index 0, as the game does on a device. LoadError passes through. With a
    // recordFile the recording starts here.
    void Start();
    // One frame of realSeconds: this frame's input edges, what the advert network owes for the frame
    // (in frame-stepped mode), then the engine's frame.
    void Frame(double realSeconds);
    bool quitRequested() const { return engine_->quitRequested(); }

    // Input: the front end writes buttons and axes by action name through touch::TouchInput, which
    // reads this application's state while it runs.
    touch::TouchState& input() { return touch_; }

    // The scenes, for drawing and for scripts.
    engine::Engine& engine() { return *engine_; }
    const engine::Engine& engine() const { return *engine_; }
    const scene::SceneLoader& loader() const { return loader_; }
    engine::Registry& registry() { return registry_; }
    store::Store& save() { return *store_; }
    const Options& options() const { return options_; }

    static constexpr const char* kStartScene = "Start";

private:
    static std::unique_ptr<store::Store> OpenStore(const Options& options);
    void Bind();
    void Unbind();

    Options options_;
    std::unique_ptr<store::Store> store_;
    engine::Registry registry_;
    engine::RandomGenerator random_;
    engine::AppState state_;
    engine::AudioMemory audio_;
    engine::MaterialTable materials_;
    engine::ScreenState screen_;
    touch::TouchState touch_;
    adsdk::Network ads_;
    scene::SceneLoader loader_;
    // The engine binds itself as the current one for as long as it lives; it goes first at the end,
    // while the store is still open for what its components write on the way out.
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<Recorder> recorder_;  // ends before the engine
};

}  // namespace app
