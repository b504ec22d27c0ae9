#pragma once
// The application as the headless runner and the desktop both boot it: the engine with its build
// list, every registered type, the save store, the scene loader; then the start scene.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace store {
class Store;
}

namespace harness {

struct GameOptions {
    std::filesystem::path dataDir;   // data/
    std::filesystem::path saveDir;   // empty: the user's data folder
    uint64_t seed = 1;
    std::string adsSettings;         // --ads KEY=VALUE,...
    bool deterministicAds = false;   // scripts: advert latencies count in frames
};

class Game {
public:
    // Throws std::runtime_error with one clear line when the save folder is unusable.
    explicit Game(const GameOptions& options);
    ~Game();

    engine::Engine& engine() { return *engine_; }
    const scene::SceneLoader& loader() const { return *loader_; }
    const GameOptions& options() const { return options_; }

    // Boots at build index 0, as the application does. LoadError passes through.
    void Start();
    // One frame of realSeconds: input edges, the advert network's step (frame-stepped mode), the
    // before-frame hooks, the engine's frame.
    void Frame(double realSeconds);

    static constexpr const char* kStartScene = "Start";

private:
    GameOptions options_;
    std::unique_ptr<store::Store> store_;
    std::unique_ptr<scene::SceneLoader> loader_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace harness
