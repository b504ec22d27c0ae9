#pragma once
// The generated models, read from binary glTF: each node's triangles, expanded for drawing (position,
// normal, texture coordinate: eight floats a vertex, three vertices a triangle), one part per
// material, with the node's rest position in the model.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

struct ModelPart {
    std::string texture;  // a texture asset name ("texture:camo")
    glm::vec4 colour{1, 1, 1, 1};
    std::vector<float> vertices;
};
struct ModelNode {
    std::string name;
    glm::vec3 at{0, 0, 0};
    std::vector<ModelPart> parts;
    float radius = 0;  // round the node's origin
};
struct Model {
    std::vector<ModelNode> nodes;
    float radius = 0;  // round the model's origin
    glm::vec3 lo{0, 0, 0}, hi{0, 0, 0};  // the whole model's bounds
    const ModelNode* Node(const std::string& name) const;
};

// Reads .glb files on first use; problems are logged once per name.
class ModelStore {
public:
    void SetFolder(std::filesystem::path modelsDir) { dir_ = std::move(modelsDir); }
    // "model:soldier" -> models/soldier.glb; null when missing or unreadable.
    const Model* Get(const std::string& assetName);
    // The coarse version of a model ("model:soldier" -> soldier_low.glb) where the art set has one.
    const Model* Coarse(const std::string& assetName);

private:
    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<Model>> models_;
    std::map<std::string, const Model*, std::less<>> coarse_;  // by the fine model's name
};

// Reads one binary glTF file; false with a reason when it is not one.
bool ReadModel(const std::filesystem::path& file, Model& out, std::string* error);

}  // namespace desktop
