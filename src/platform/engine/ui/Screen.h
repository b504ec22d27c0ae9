#pragma once
// The size of the screen the game is shown on, in pixels. The desktop sets it when its window opens
// or changes; headless runs keep the phone-like default of 1280 x 720. Layout and cameras read it.
//
// Screen coordinates everywhere in the engine: pixels, origin at the bottom-left corner, x to the
// right, y up (the same space as Camera::WorldToScreenPoint). A drawer with a top-left origin flips y
// with ToTopLeft.
//
// Header-only, so cameras (in the media module) read it without linking the UI module.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

namespace engine {

// The size itself. The application owns one and binds it with Screen::Use; with none bound the
// size reads as the default and a new size is dropped with an error line.
struct ScreenState {
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    // Written by the desktop's window code, read by the game's thread.
    std::atomic<int> width{kDefaultWidth};
    std::atomic<int> height{kDefaultHeight};
    // The player's field of view over the game's own 60 degrees, as the ratio of the half-angle
    // tangents: every camera's picture and projection widen or narrow by it (1: as the scene says).
    std::atomic<float> viewWidening{1};
};

class Screen {
public:
    static constexpr int kDefaultWidth = ScreenState::kDefaultWidth;
    static constexpr int kDefaultHeight = ScreenState::kDefaultHeight;

    static int width() {
        const ScreenState* s = bound_.load(std::memory_order_acquire);
        return s ? s->width.load(std::memory_order_relaxed) : kDefaultWidth;
    }
    static int height() {
        const ScreenState* s = bound_.load(std::memory_order_acquire);
        return s ? s->height.load(std::memory_order_relaxed) : kDefaultHeight;
    }
    static Vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    // Sizes below one pixel are raised to one.
    static void SetSize(int width, int height);
    static void Reset();  // back to the default size and view

    // The field of view the player chose for the game's own 60-degree view; a camera at another
    // angle (a zoomed sight, a cutscene) keeps its proportion to it.
    static constexpr float kGameFieldOfView = 60;
    static void SetFieldOfView(float degrees);
    static float viewWidening() {
        const ScreenState* s = bound_.load(std::memory_order_acquire);
        return s ? s->viewWidening.load(std::memory_order_relaxed) : 1.0f;
    }

    // A bottom-left screen point as a top-left one (and back: the flip is its own inverse).
    static Vec2 ToTopLeft(Vec2 p) { return {p.x, static_cast<float>(height()) - p.y}; }

    static void Use(ScreenState* state) { bound_.store(state, std::memory_order_release); }

private:
    static inline std::atomic<ScreenState*> bound_{nullptr};
};

inline void Screen::SetSize(int width, int height) {
    ScreenState* s = bound_.load(std::memory_order_acquire);
    if (!s) {
        Log::Error("screen: no application's services are bound; the new size is dropped");
        return;
    }
    s->width.store(std::max(1, width), std::memory_order_relaxed);
    s->height.store(std::max(1, height), std::memory_order_relaxed);
}

inline void Screen::Reset() {
    SetSize(kDefaultWidth, kDefaultHeight);
    if (ScreenState* s = bound_.load(std::memory_order_acquire)) s->viewWidening.store(1, std::memory_order_relaxed);
}

inline void Screen::SetFieldOfView(float degrees) {
    ScreenState* s = bound_.load(std::memory_order_acquire);
    if (!s) {
        Log::Error("screen: no application's services are bound; the field of view is dropped");
        return;
    }
    const float d = std::clamp(degrees, 1.0f, 179.0f);
    s->viewWidening.store(std::tan(d * 0.5f * 3.14159265f / 180) / std::tan(kGameFieldOfView * 0.5f * 3.14159265f / 180),
                          std::memory_order_relaxed);
}

}  // namespace engine
