#pragma once
// The engine's own component types (physics, UI, media, navigation) in one list, which the game's
// type list and the engine's and kit's tests all call, so a type added here reaches scenes and tests
// alike.
#include "platform/engine/Registry.h"

namespace platform {

void RegisterEngineTypes(engine::Registry& r);

}  // namespace platform
