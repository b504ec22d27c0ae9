#pragma once
// Scene data: JSON files under data/scenes/, prefabs under data/prefabs/, named assets in
// data/assets.json. The loader builds a scene's objects and components through the registry.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace scene {

// A load error: one line naming the file, the object path and the field, e.g.
// "data/scenes/GamePlay.json: /HUD/WinPanel: unknown field 'Nextbuton' on GameController".
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SceneLoader {
public:
    explicit SceneLoader(std::filesystem::path dataDir);

    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Fills the scene from data/scenes/<scene name>.json. Throws LoadError.
    void Load(engine::Scene& scene) const;
    // Builds from JSON text (tests, fuzzing); fileLabel names the source in messages.
    void LoadText(engine::Scene& scene, const std::string& text, const std::string& fileLabel) const;
    // Instantiates data/prefabs/<name>.json under parent (or as a root of the active scene).
    engine::GameObject& Instantiate(const std::string& prefab, engine::GameObject* parent = nullptr) const;

    bool HasAsset(const std::string& name) const;
    // The file or built-in content an asset name stands for ("" when unknown).
    std::string AssetSource(const std::string& name) const;

    // An engine scene builder that loads from this folder. LoadError passes through to the caller
    // (the runner and the application print it as one line and exit with code 2).
    engine::Engine::SceneBuilder Builder() const;

private:
    std::filesystem::path dataDir_;
    nlohmann::json assets_;
};

}  // namespace scene
