/*
 * Loads models by asset name and keeps each outcome, failures included, so a name is tried once.
 * Get takes the bytes from a .glb file or from art::MakeModel, and art::ReadModel parses both.
 * Coarse goes through Get with "_low" added to the name. The folder or seed has to be set before
 * the first request, because cached results are not read again.
 */
#include "desktop/Models.h"

#include "art/Models.h"
#include "desktop/Assets.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"

namespace desktop {

bool ReadModel(const std::filesystem::path& file, Model& out, std::string* error) {
    // The largest model of the set is some 100 KB.
    const engine::FileBytes bytes = engine::ReadWholeFile(file, size_t{16} << 20);
    if (!bytes) {
        if (error) *error = file.string() + ": " + (bytes.status == engine::FileBytes::Missing ? "missing" : bytes.reason);
        return false;
    }
    return art::ReadModel(bytes.bytes, file.string(), out, error);
}

const Model* ModelStore::Coarse(const std::string& assetName) {
    auto it = coarse_.find(assetName);
    if (it != coarse_.end()) return it->second;
    const std::string low = assetName + "_low";
    std::error_code ec;
    // Looks for the coarse model before calling Get, since Get would log a warning for a model the
    // set does not have.
    const Model* m = inMemory_ ? (art::MakeModel(BareName(low), seed_).empty() ? nullptr : Get(low))
                     : !dir_.empty() && std::filesystem::exists(dir_ / (BareName(low) + ".glb"), ec) ? Get(low)
                                                                                                    : nullptr;
    coarse_.emplace(assetName, m);
    return m;
}

const Model* ModelStore::Get(const std::string& assetName) {
    if (assetName.empty()) return nullptr;
    auto it = models_.find(assetName);
    if (it != models_.end()) return it->second.get();
    auto model = std::make_unique<Model>();
    std::string error;
    bool read = false;
    if (inMemory_) {
        const std::string name = BareName(assetName);
        read = art::ReadModel(art::MakeModel(name, seed_), name + " (made in memory)", *model, &error);
    } else if (!dir_.empty()) {
        read = ReadModel(dir_ / (BareName(assetName) + ".glb"), *model, &error);
    } else {
        error = "no art set to read models from";
    }
    if (!read) {
        engine::Log::Warning("desktop: " + assetName + ": " + error);
        model.reset();
    }
    // The plain pointer is taken before the move; the map's unique_ptr keeps the model at the same
    // address. A failed read is stored as null, which stops a second attempt and a second warning.
    const Model* result = model.get();
    models_.emplace(assetName, std::move(model));
    return result;
}

}  // namespace desktop
