#pragma once
// The touch-control input layer: buttons and axes by action name ("Fire", "Jump", "Horizontal" ...).
// The desktop front end, the scenario runner and the autoplay bot write it; the game reads it.
// Pressed and released are true for exactly one frame: the frame after the change was written.
// A press let go again before any frame saw it still counts: the next frame sees it held and pressed,
// the one after released, so a tap quicker than a frame is never lost.
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace touch {

// The buttons and axes as written. The application owns one and binds it with TouchInput::Use.
class TouchState {
private:
    friend class TouchInput;
    struct Button {
        bool held = false;       // as written
        bool frameHeld = false;  // as this frame sees it
        bool down = false;
        bool up = false;
        bool tap = false;        // a press to release after one frame
        bool fresh = false;      // pressed since the last frame began
    };
    std::map<std::string, Button, std::less<>> buttons;
    std::map<std::string, float, std::less<>> axes;
};

class TouchInput {
public:
    // Queries, as the game makes them.
    static float GetAxis(std::string_view action);
    static float GetAxisRaw(std::string_view action);
    static bool GetButton(std::string_view action);      // held
    static bool GetButtonDown(std::string_view action);  // pressed this frame
    static bool GetButtonUp(std::string_view action);    // released this frame

    // Writers.
    static void SetButton(std::string_view action, bool held);
    static void Press(std::string_view action);  // down for one frame, then released
    static void SetAxis(std::string_view action, float value);

    // Called once at the start of each frame by the frame driver: turns the writes since the last
    // frame into this frame's pressed/released edges.
    static void BeginFrame();
    static void Reset();

    // With none bound, each call logs an error line: queries read nothing held, writes are dropped.
    static void Use(TouchState* state);

    // What the front end has written and the next frame will read, for recording a session and
    // playing it back: each button's held and tap flags, each axis.
    struct Written {
        std::map<std::string, std::pair<bool, bool>, std::less<>> buttons;  // held, tap
        std::map<std::string, float, std::less<>> axes;
        bool operator==(const Written&) const = default;
    };
    static Written CurrentWrites();
    // Writes exactly this, as the front end would have (buttons it does not name are let go).
    static void Write(const Written& w);

private:
    using Button = TouchState::Button;
    static TouchState* State();  // null (after the error line) when none is bound
    static const Button* Find(std::string_view action);
    static Button* Entry(std::string_view action);  // made on first write
};

}  // namespace touch
