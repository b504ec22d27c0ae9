#pragma once
// Reading the generated models back from binary glTF: each node's triangles, expanded for drawing
// (position, normal, texture coordinate: eight floats a vertex, three vertices a triangle), one part
// per material, with the node's rest position in the model. The bytes come from a cache folder
// anyone may write into, so every count and offset in them is checked with arithmetic that cannot
// wrap, and no value reaches a conversion it does not fit.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace art {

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

// Reads one binary glTF file's bytes; false with a reason (after `label`, the file's name) when they
// are not a model the game can draw.
bool ReadModel(const std::string& bytes, const std::string& label, Model& out, std::string* error);

}  // namespace art
