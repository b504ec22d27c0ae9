#pragma once
// The game's generated textures: surfaces of the levels (concrete, plaster, crate wood, container
// metal, sand, grass, bark, leaves), cloth and skin of the characters, gun metal, the sky, and the
// interface's icons. Surface textures tile seamlessly and are powers of two, so they take mipmaps.
#include <cstdint>
#include <string>
#include <vector>

#include "art/Picture.h"

namespace art {

const std::vector<std::string>& TextureNames();
// An empty picture for a name not in TextureNames().
Picture MakeTexture(const std::string& name, uint32_t seed);

}  // namespace art
