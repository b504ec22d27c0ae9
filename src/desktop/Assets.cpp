/*
 * Turns asset names into pictures, colours, material settings and sounds. The loader's source
 * string for a name decides the route: a "builtin:" generator, a plain "colour:", or a file under
 * the data folder, with an empty source falling back to something made from the name. Picture and
 * Sound store what they made, failed pictures included, so the choice between an art folder and
 * in-memory art must be made before the first art picture is asked for. Colour and the material
 * lookups read the asset entry anew on each call.
 */
#include "desktop/Assets.h"

#include <nlohmann/json.hpp>

#include "art/Textures.h"
#include "desktop/Synth.h"
#include "platform/engine/Log.h"
#include "platform/scene/SceneLoader.h"

namespace desktop {

// Cuts at the first colon only, so "a:b:c" becomes "b:c"; a name without a colon comes back whole.
std::string BareName(const std::string& assetName) {
    const auto colon = assetName.find(':');
    return colon == std::string::npos ? assetName : assetName.substr(colon + 1);
}

// The loader is borrowed and must outlive the store. It may be null: names then have no source or
// entry, and the fallbacks apply.
AssetStore::AssetStore(const scene::SceneLoader* loader, std::filesystem::path dataDir, int audioRate)
    : loader_(loader), dataDir_(std::move(dataDir)), audioRate_(audioRate) {}

std::string AssetStore::Source(const std::string& name) const {
    return loader_ ? loader_->AssetSource(name) : std::string();
}

// The store owns the result. The pointer holds until Forget drops that name or the store goes;
// adding other pictures does not move it.
const Rgba* AssetStore::Picture(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = pictures_.find(name);
    // A stored null marks a name already found to have no picture, which spares a second attempt
    // and a second warning.
    if (it != pictures_.end()) return it->second ? it->second.get() : nullptr;

    const std::string source = Source(name);
    auto picture = std::make_unique<Rgba>();
    // Has to be tested before the general "builtin:" prefix, which would otherwise look for a
    // shape called "art".
    if (source == "builtin:art") {
        std::string error;
        // "picture" names the art set's file when it differs from the asset's own name.
        std::string file = BareName(name);
        if (const nlohmann::json* entry = loader_ ? loader_->AssetEntry(name) : nullptr;
            entry && entry->contains("picture") && (*entry)["picture"].is_string())
            file = (*entry)["picture"].get<std::string>();
        if (artInMemory_) {
            art::Picture made = art::MakeTexture(file, artSeed_);
            picture->width = made.width;
            picture->height = made.height;
            picture->pixels = std::move(made.pixels);  // rows top to bottom, as a PNG's
            if (picture->empty()) error = "the generator has no texture '" + file + "'";
        } else if (!artDir_.empty()) {
            *picture = ReadPng(artDir_ / "textures" / (file + ".png"), &error);
        } else {
            error = "no art set";
        }
        if (picture->empty()) engine::Log::Warning("desktop: " + name + ": " + error);
    } else if (source.rfind("builtin:", 0) == 0) {
        *picture = GenerateShape(source.substr(8), 128);
        if (picture->empty()) engine::Log::Warning("desktop: " + name + ": no built-in shape '" + source.substr(8) + "'");
    } else if (!source.empty() && source.rfind("colour:", 0) != 0) {
        std::string error;
        *picture = ReadPng(dataDir_ / source, &error);
        if (picture->empty()) engine::Log::Warning("desktop: " + name + ": " + error);
    } else if (source.empty()) {
        *picture = GenerateShape(BareName(name), 128);
    }
    // Failures arrive here empty, and so does a "colour:" source, which matches no branch above
    // and gives no warning. Both are stored as null.
    if (picture->empty()) picture.reset();
    // Taken before the move below empties the local pointer; the picture itself stays at the same
    // address.
    const Rgba* result = picture.get();
    pictures_.emplace(name, std::move(picture));
    return result;
}

std::optional<engine::Color> AssetStore::Colour(const std::string& name) const {
    if (!loader_) return std::nullopt;
    const nlohmann::json* entry = loader_->AssetEntry(name);
    if (!entry || !entry->is_object()) return std::nullopt;
    const nlohmann::json* c = nullptr;
    if (entry->contains("colour")) c = &(*entry)["colour"];
    else if (entry->contains("color")) c = &(*entry)["color"];
    if (!c || !c->is_array() || c->size() < 3) return std::nullopt;
    // One element that is not a number rejects the whole colour. [1, 0.5, 0] passes and gets alpha
    // 1; values are not clamped.
    for (const auto& v : *c)
        if (!v.is_number()) return std::nullopt;
    engine::Color col;
    col.r = (*c)[0].get<float>();
    col.g = (*c)[1].get<float>();
    col.b = (*c)[2].get<float>();
    col.a = c->size() > 3 ? (*c)[3].get<float>() : 1.0f;
    return col;
}

std::string AssetStore::MaterialTexture(const std::string& materialName) const {
    const nlohmann::json* entry = loader_ ? loader_->AssetEntry(materialName) : nullptr;
    if (!entry || !entry->is_object()) return "";
    auto it = entry->find("texture");
    return it != entry->end() && it->is_string() ? it->get<std::string>() : "";
}

// A missing, non-numeric, zero or negative tile gives 2, so callers get a size above 0.01.
float AssetStore::MaterialTile(const std::string& materialName) const {
    const nlohmann::json* entry = loader_ ? loader_->AssetEntry(materialName) : nullptr;
    if (!entry || !entry->is_object()) return 2;
    auto it = entry->find("tile");
    return it != entry->end() && it->is_number() && it->get<float>() > 0.01f ? it->get<float>() : 2;
}

// Tries file, recipe and tone in turn, each only while the clip is still empty. A named file that
// fails to load goes straight to the tone, because the recipe needs either "builtin:synth" or no
// source at all.
std::shared_ptr<const Clip> AssetStore::Sound(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = sounds_.find(name);
    if (it != sounds_.end()) return it->second;
    const std::string source = Source(name);
    auto clip = std::make_shared<Clip>();
    const bool isFile = !source.empty() && source.rfind("builtin:", 0) != 0 && source.rfind("colour:", 0) != 0;
    if (isFile) {
        std::string error;
        *clip = LoadWav(dataDir_ / source, audioRate_, &error);
        if (clip->samples.empty()) engine::Log::Warning("desktop: " + name + ": " + error);
    }
    const std::string bare = BareName(name);
    if (clip->samples.empty() && (source == "builtin:synth" || (source.empty() && CanSynthesize(bare)))) {
        // The game's own sound, made from its recipe.
        SynthSound made = Synthesize(bare, soundSeed_);
        if (made.pcm.empty()) engine::Log::Warning("desktop: " + name + ": the sound generator has no sound '" + bare + "'");
        // The recipe's rate may differ from audioRate_; Mixer::Play allows for that in its step.
        clip->rate = made.rate;
        clip->music = made.music;
        clip->samples = std::move(made.pcm);
    }
    if (clip->samples.empty()) {
        // A tone of the asset's stated length, when it states one.
        std::string toneName = name;
        if (loader_) {
            if (const nlohmann::json* entry = loader_->AssetEntry(name);
                entry && entry->is_object() && entry->contains("length") && (*entry)["length"].is_number()) {
                const float length = (*entry)["length"].get<float>();
                // The hash picks one of 25 semitones from 220 to 880 Hz. With h % 25 = 12 and a
                // length of 2.5 the spec is "tone:440.000000:1.000000", as the length is capped at
                // one second.
                const size_t h = std::hash<std::string>{}(name);
                toneName = "tone:" + std::to_string(220.0 * std::pow(2.0, static_cast<double>(h % 25) / 12.0)) + ":" +
                       std::to_string(std::min(length, 1.0f));
            }
        }
        *clip = GenerateTone(toneName, audioRate_);
    }
    // Shared ownership lets a playing voice and this map hold the same samples without a copy.
    sounds_.emplace(name, clip);
    return clip;
}

}  // namespace desktop
