#include "platform/touch/TouchInput.h"

#include <algorithm>
#include <cmath>

namespace touch {

namespace {
TouchState* g_bound = nullptr;
}  // namespace

void TouchInput::Use(TouchState* state) { g_bound = state; }

TouchState& TouchInput::State() {
    if (g_bound) return *g_bound;
    static TouchState fallback;
    return fallback;
}

float TouchInput::GetAxis(std::string_view action) { return GetAxisRaw(action); }

float TouchInput::GetAxisRaw(std::string_view action) {
    auto& axes = Axes();
    auto it = axes.find(action);
    return it == axes.end() ? 0.0f : it->second;
}

bool TouchInput::GetButton(std::string_view action) {
    auto& b = Buttons();
    auto it = b.find(action);
    return it != b.end() && it->second.frameHeld;
}

bool TouchInput::GetButtonDown(std::string_view action) {
    auto& b = Buttons();
    auto it = b.find(action);
    return it != b.end() && it->second.down;
}

bool TouchInput::GetButtonUp(std::string_view action) {
    auto& b = Buttons();
    auto it = b.find(action);
    return it != b.end() && it->second.up;
}

void TouchInput::SetButton(std::string_view action, bool held) {
    auto& b = Buttons();
    auto it = b.find(action);
    if (it == b.end()) it = b.emplace(std::string(action), Button{}).first;
    Button& button = it->second;
    if (held && !button.held) button.fresh = true;
    if (!held && button.fresh && button.held) {
        // Let go before a frame saw the press: the press is kept as a tap.
        button.tap = true;
        return;
    }
    button.held = held;
    button.tap = false;
}

void TouchInput::Press(std::string_view action) {
    SetButton(action, true);
    Buttons().find(action)->second.tap = true;
}

void TouchInput::SetAxis(std::string_view action, float value) {
    if (!std::isfinite(value)) value = 0;
    // Sticks, triggers and the d-pad read within -1..1; mouse movement and the wheel are deltas of a
    // frame and may go past it (a quick flick of the mouse turns the view further).
    const bool delta = action == "Mouse X" || action == "Mouse Y" || action == "Mouse Scroll Wheel";
    Axes()[std::string(action)] = delta ? value : std::clamp(value, -1.0f, 1.0f);
}

void TouchInput::BeginFrame() {
    for (auto& [name, b] : Buttons()) {
        b.fresh = false;
        const bool was = b.frameHeld;
        b.frameHeld = b.held;
        b.down = b.frameHeld && !was;
        b.up = !b.frameHeld && was;
        // A tap is held for this one frame; its release shows in the next.
        if (b.tap && b.frameHeld) {
            b.held = false;
            b.tap = false;
        }
    }
}

TouchInput::Written TouchInput::CurrentWrites() {
    Written w;
    for (const auto& [name, b] : Buttons()) w.buttons.emplace(name, std::make_pair(b.held, b.tap));
    w.axes = Axes();
    return w;
}

void TouchInput::Write(const Written& w) {
    for (auto& [name, b] : Buttons()) {
        b.held = false;
        b.tap = false;
        b.fresh = false;
    }
    for (const auto& [name, flags] : w.buttons) {
        auto it = Buttons().find(name);
        if (it == Buttons().end()) it = Buttons().emplace(name, Button{}).first;
        it->second.held = flags.first;
        it->second.tap = flags.second;
    }
    Axes() = w.axes;
}

void TouchInput::Reset() {
    Buttons().clear();
    Axes().clear();
}

}  // namespace touch
