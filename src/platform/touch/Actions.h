#pragma once
// The action names the game asks the touch layer for. The desktop binds its keys, sticks and on-screen
// controls to these names, and the scenario scripts refuse any other name, so a typo in a script
// ("Fier") is a bad line instead of a button nobody reads.
#include <span>
#include <string_view>

namespace touch {

// Buttons (held, pressed and released queries).
std::span<const std::string_view> ButtonActions();
// Axes (axis and raw-axis queries).
std::span<const std::string_view> AxisActions();

bool IsButtonAction(std::string_view action);
bool IsAxisAction(std::string_view action);

}  // namespace touch
