#pragma once
// The kit's component types, registered in one list that the game's type list and the kit's own tests
// both call, so a kit type added here reaches scenes and tests alike.
#include "platform/engine/Registry.h"

namespace kit {

// The engine's physics, UI and media types must be registered first: kit types name them as fields.
void RegisterKitTypes(engine::Registry& r);

}  // namespace kit
