/*
 * Keeps the accepted action names in two constant tables, one for buttons and one for axes, and
 * tests a name by scanning the matching table. The lists handed out are views of those same
 * arrays, so listing and checking cannot disagree.
 */
#include "platform/touch/Actions.h"

#include <algorithm>
#include <array>

namespace touch {

namespace {
using namespace std::string_view_literals;

// The array takes its size from the list, so a new name also changes ButtonActions().size(), which
// the tests pin at 39.
constexpr std::array kButtons = {
    "Left"sv, "Right"sv, "Forward"sv, "Back"sv, "Fire"sv, "Zoom"sv, "Reload"sv, "Fire Mode"sv, "Jump"sv,
    "Crouch"sv, "Prone"sv, "Sprint"sv, "Lean Left"sv, "Lean Right"sv, "Use"sv, "Toggle Camera"sv,
    "Throw Grenade"sv, "Melee Attack"sv, "Toggle Flashlight"sv, "Holster Weapon"sv, "Drop Weapon"sv,
    "Bullet Time"sv, "Toggle Deadzone Aiming"sv, "Help"sv, "Main Menu"sv, "Pause"sv,
    "Select Next Weapon"sv, "Select Previous Weapon"sv, "Select Next Grenade"sv, "Select Weapon 1"sv,
    "Select Weapon 2"sv, "Select Weapon 3"sv, "Select Weapon 4"sv, "Select Weapon 5"sv,
    "Select Weapon 6"sv, "Select Weapon 7"sv, "Select Weapon 8"sv, "Select Weapon 9"sv,
    "Select Weapon 0"sv,
};

constexpr std::array kAxes = {
    "Joystick Move X"sv, "Joystick Move Y"sv, "Joystick Look X"sv, "Joystick Look Y"sv, "Mouse X"sv,
    "Mouse Y"sv, "Xbox R Trigger"sv, "Xbox L Trigger"sv, "Xbox Dpad X"sv, "Xbox Dpad Y"sv,
    "Mouse Scroll Wheel"sv,
};
}  // namespace

// The span points into static storage and stays valid for the whole run.
std::span<const std::string_view> ButtonActions() { return kButtons; }
std::span<const std::string_view> AxisActions() { return kAxes; }

// Compares whole strings, case included: "fire" is refused although "Fire" is listed.
bool IsButtonAction(std::string_view action) {
    return std::find(kButtons.begin(), kButtons.end(), action) != kButtons.end();
}
bool IsAxisAction(std::string_view action) {
    return std::find(kAxes.begin(), kAxes.end(), action) != kAxes.end();
}

}  // namespace touch
