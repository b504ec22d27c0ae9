#pragma once
// A fingerprint of everything a scene holds: for every object of the loaded scenes (inactive ones
// included) its path, active flag, tag, layer and local transform, and for every component its type,
// enabled flag and every registered field as the registry writes it. Two runs that end in the same
// state give the same value; determinism tests compare it.
#include <cstdint>

#include "platform/engine/Engine.h"

namespace scene {

uint64_t StateHash(const engine::Engine& engine);

}  // namespace scene
