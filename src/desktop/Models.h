#pragma once
// The generated models, read from the art set's binary glTF files (or made in memory when the set
// could not be written), as art/ModelReader.h lays them out for drawing.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/ModelReader.h"

namespace desktop {

using art::Model;
using art::ModelNode;
using art::ModelPart;

// Reads .glb files on first use; problems are logged once per name.
class ModelStore {
public:
    void SetFolder(std::filesystem::path modelsDir) { dir_ = std::move(modelsDir); }
    // Models made by the generator for this run, with no files.
    void MakeInMemory(uint32_t seed) {
        inMemory_ = true;
        seed_ = seed;
    }
    // "model:soldier" -> models/soldier.glb; null when missing or unreadable.
    const Model* Get(const std::string& assetName);
    // The coarse version of a model ("model:soldier" -> soldier_low.glb) where the art set has one.
    const Model* Coarse(const std::string& assetName);

private:
    std::filesystem::path dir_;
    bool inMemory_ = false;
    uint32_t seed_ = 0;
    std::map<std::string, std::unique_ptr<Model>> models_;
    std::map<std::string, const Model*, std::less<>> coarse_;  // by the fine model's name
};

// Reads one binary glTF file (a regular file of a model's size); false with a reason when it is not one.
bool ReadModel(const std::filesystem::path& file, Model& out, std::string* error);

}  // namespace desktop
