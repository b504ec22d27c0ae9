#pragma once
// The game's generated models, written as binary glTF: a jointed soldier whose six parts match the
// hit zones (Head, Chest, ArmL, ArmR, LegL, LegR, each a node placed where the body stands in the
// soldier prefab, its mesh round the node's origin), a friendly character in other colours, the
// first-person hands, a model for each of the ten weapon slots and the grenade, and the props of the
// levels. Materials name their texture as an image file beside the models ("../textures/NAME.png")
// and carry a base colour.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

const std::vector<std::string>& ModelNames();
// The .glb file's bytes; empty for a name not in ModelNames().
std::string MakeModel(const std::string& name, uint32_t seed);

}  // namespace art
