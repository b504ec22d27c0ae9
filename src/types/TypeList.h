#pragma once
namespace engine {
class Registry;
}

namespace game {
// Registers every component type of the platform and the game into r, in the order of TypeList.cpp.
void RegisterAllTypes(engine::Registry& r);
}  // namespace game
