#include "platform/touch/TouchInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace touch {

namespace {
TouchState* g_bound = nullptr;
}  // namespace

void TouchInput::Use(TouchState* state) { g_bound = state; }

// With nothing bound every query reads nothing held and every write is dropped, after an error line.
TouchState* TouchInput::State() {
    if (!g_bound) engine::Log::Error("touch input: no application's services are bound; the input is ignored");
    return g_bound;
}

float TouchInput::GetAxis(std::string_view action) { return GetAxisRaw(action); }

float TouchInput::GetAxisRaw(std::string_view action) {
    TouchState* s = State();
    if (!s) return 0.0f;
    auto it = s->axes.find(action);
    return it == s->axes.end() ? 0.0f : it->second;
}

const TouchState::Button* TouchInput::Find(std::string_view action) {
    TouchState* s = State();
    if (!s) return nullptr;
    auto it = s->buttons.find(action);
    return it == s->buttons.end() ? nullptr : &it->second;
}

bool TouchInput::GetButton(std::string_view action) {
    const Button* b = Find(action);
    return b && b->frameHeld;
}

bool TouchInput::GetButtonDown(std::string_view action) {
    const Button* b = Find(action);
    return b && b->down;
}

bool TouchInput::GetButtonUp(std::string_view action) {
    const Button* b = Find(action);
    return b && b->up;
}

TouchState::Button* TouchInput::Entry(std::string_view action) {
    TouchState* s = State();
    if (!s) return nullptr;
    auto it = s->buttons.find(action);
    if (it == s->buttons.end()) it = s->buttons.emplace(std::string(action), Button{}).first;
    return &it->second;
}

void TouchInput::SetButton(std::string_view action, bool held) {
    Button* button = Entry(action);
    if (!button) return;
    if (held && !button->held) button->fresh = true;
    if (!held && button->fresh && button->held) {
        // Let go before a frame saw the press: the press is kept as a tap.
        button->tap = true;
        return;
    }
    button->held = held;
    button->tap = false;
}

void TouchInput::Press(std::string_view action) {
    SetButton(action, true);
    if (Button* b = Entry(action)) b->tap = true;
}

void TouchInput::SetAxis(std::string_view action, float value) {
    TouchState* s = State();
    if (!s) return;
    if (!std::isfinite(value)) value = 0;
    // Sticks, triggers and the d-pad read within -1..1; mouse movement and the wheel are deltas of a
    // frame and may go past it (a quick flick of the mouse turns the view further).
    const bool delta = action == "Mouse X" || action == "Mouse Y" || action == "Mouse Scroll Wheel";
    s->axes[std::string(action)] = delta ? value : std::clamp(value, -1.0f, 1.0f);
}

void TouchInput::BeginFrame() {
    TouchState* s = State();
    if (!s) return;
    for (auto& [name, b] : s->buttons) {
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
    TouchState* s = State();
    if (!s) return w;
    for (const auto& [name, b] : s->buttons) w.buttons.emplace(name, std::make_pair(b.held, b.tap));
    w.axes = s->axes;
    return w;
}

void TouchInput::Write(const Written& w) {
    TouchState* s = State();
    if (!s) return;
    for (auto& [name, b] : s->buttons) {
        b.held = false;
        b.tap = false;
        b.fresh = false;
    }
    for (const auto& [name, flags] : w.buttons) {
        auto it = s->buttons.find(name);
        if (it == s->buttons.end()) it = s->buttons.emplace(name, Button{}).first;
        it->second.held = flags.first;
        it->second.tap = flags.second;
    }
    s->axes = w.axes;
}

void TouchInput::Reset() {
    if (TouchState* s = State()) {
        s->buttons.clear();
        s->axes.clear();
    }
}

}  // namespace touch
