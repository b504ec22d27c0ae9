#pragma once

namespace game {
// Registers every component type of the platform and the game, in the order listed in TypeList.cpp.
void RegisterAllTypes();
}
