#pragma once
// Pictures and sounds behind the game's asset names, made on first use and kept for the session:
// "sprite:aim" reads its PNG file or draws its built-in shape; "clip:pain_big" reads its WAV file or
// makes a tone. Names the asset list does not know fall back to a built-in shape or tone of the same
// name, so a scene that names a picture before its file exists still shows something sensible.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "desktop/Audio.h"
#include "desktop/Image.h"
#include "platform/engine/Math.h"

namespace scene {
class SceneLoader;
}

namespace desktop {

class AssetStore {
public:
    AssetStore(const scene::SceneLoader* loader, std::filesystem::path dataDir, int audioRate);

    // The picture of a sprite or texture name; null when the name stands for no picture (a plain
    // rectangle is drawn then). Problems are logged once per name.
    const Rgba* Picture(const std::string& name);
    // Lets a picture's pixels go once the renderer holds them on the graphics side: a later
    // Picture() of that name makes them again.
    void Forget(const std::string& name) { pictures_.erase(name); }
    // A "colour:" asset's colour (materials).
    std::optional<engine::Color> Colour(const std::string& name) const;
    // The sound of a clip name: its WAV file, else the game's generated sound of that name (an entry
    // "builtin": "synth", or a name the generator knows), else a stand-in tone.
    std::shared_ptr<const Clip> Sound(const std::string& name);
    // A material's texture ("texture" in its entry: "texture:conveyor"; empty when none) and the
    // metres one repeat of it covers on a shape ("tile", default 2).
    std::string MaterialTexture(const std::string& materialName) const;
    float MaterialTile(const std::string& materialName) const;

    // The generated art set's folder: "builtin": "art" textures are read from its textures/.
    void UseArt(const std::filesystem::path& artDir) { artDir_ = artDir; }
    const std::filesystem::path& artDir() const { return artDir_; }
    // No art set could be written: the generator makes the pictures (and models) in memory instead.
    void MakeArtInMemory(uint32_t seed) {
        artInMemory_ = true;
        artSeed_ = seed;
    }
    bool artInMemory() const { return artInMemory_; }
    uint32_t artSeed() const { return artSeed_; }

private:
    std::string Source(const std::string& name) const;
    const scene::SceneLoader* loader_;
    std::filesystem::path dataDir_;
    std::filesystem::path artDir_;
    bool artInMemory_ = false;
    uint32_t artSeed_ = 0;
    int audioRate_;
    uint32_t soundSeed_ = 2026;  // the generated sound set's seed
    std::map<std::string, std::unique_ptr<Rgba>> pictures_;
    std::map<std::string, std::shared_ptr<const Clip>> sounds_;
};

// "sprite:aim" -> "aim".
std::string BareName(const std::string& assetName);

}  // namespace desktop
