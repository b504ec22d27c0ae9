#pragma once
// `mission-shooter --describe TYPE`: a registered component type's fields, one a line, with their
// kinds, their defaults and their help, base types' fields first; runtime state is marked as such.
#include <ostream>
#include <string>

#include "platform/engine/Registry.h"

namespace entry {

// False (after one line on err naming the types there are) when no type of that name is registered.
bool DescribeType(const engine::Registry& registry, const std::string& type, std::ostream& out, std::ostream& err);

}  // namespace entry
