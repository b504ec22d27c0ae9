#pragma once
// Keyboard, mouse and game controllers on the desktop, bound to the game's action names through the
// key map (data/keymap.json, which a player may edit). Every device writes TouchInput the same way the
// on-screen controls do, so the game never knows which device the player holds.
#include <SDL.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/MenuNavigation.h"

namespace desktop {

struct AxisBinding {
    std::string action;
    bool invert = false;
};

struct Keymap {
    std::map<SDL_Keycode, std::string> keys;  // key -> button action
    std::string mouseLeft = "Fire", mouseRight = "Zoom", mouseMiddle;
    std::string mouseX = "Mouse X", mouseY = "Mouse Y", wheel = "Mouse Scroll Wheel";
    float mouseSensitivity = 0.1f;  // axis units per pixel of mouse travel
    bool invertMouseY = false;
    SDL_Keycode captureKey = SDLK_TAB;  // grabs and frees the mouse for looking around
    std::vector<std::string> captureScenes{"GamePlay"};  // a click on no button grabs the mouse here

    std::map<SDL_GameControllerButton, std::string> padButtons;
    std::map<SDL_GameControllerAxis, AxisBinding> padAxes;
    std::string dpadX = "Xbox Dpad X", dpadY = "Xbox Dpad Y";
    // Triggers pulled past half way also hold a button action: the trigger's axis alone never gives
    // the press a single-shot weapon fires on.
    std::map<SDL_GameControllerAxis, std::string> padAxisButtons;
    nlohmann::json touch;  // the on-screen controls' entries, as written (null: the defaults)
    // Whole panels of on-screen controls, hidden with them while keys, mouse or a controller are used.
    std::vector<std::string> touchPanels{"TouchControlsPanel"};
    EscapeMap escape;  // what Escape and the controller's start button leave or press

    // Every bound action with what triggers it, in a player's words ("W", "Up", "Left mouse",
    // "Controller A"), actions in the order a player learns them.
    struct Binding {
        std::string action;
        std::vector<std::string> keys, controller;
    };
    std::vector<Binding> Bindings() const;
    // The first key or mouse button bound to the action, "" when none.
    std::string KeyFor(const std::string& action) const;

    // Rebinding from the controls page. A key or mouse button becomes the action's only key (its
    // other keys and mouse buttons are freed); a controller button becomes its only controller
    // button (the triggers stay on their axes). An input bound to another action before is taken
    // from it: the return value names that action, "" when the input was free or already the action's.
    std::string BindKey(SDL_Keycode key, const std::string& action);
    std::string BindMouse(int button, const std::string& action);  // SDL_BUTTON_LEFT ...
    std::string BindPad(SDL_GameControllerButton button, const std::string& action);
    // What triggers one action, in a player's words: keys and mouse buttons, and controller
    // buttons and triggers.
    std::vector<std::string> KeysOf(const std::string& action) const;
    std::vector<std::string> PadOf(const std::string& action) const;

    // The file's form, with a comment on top that says how to edit it; Parse reads it back the same.
    std::string ToJson() const;
    // Writes through a temporary file and a rename, so a crash never leaves half a file.
    bool Save(const std::filesystem::path& file, std::string* error) const;

    // The bindings the game ships with (the same as data/keymap.json).
    static Keymap Defaults();
    // Entries over the defaults. An unknown key, button or axis name, or an action the game does not
    // ask for, is an error line in *errors; the entry is skipped and the rest still applies.
    static Keymap Parse(const nlohmann::json& doc, std::vector<std::string>* errors);
    // A missing file gives the defaults; a file that is not JSON gives the defaults and an error.
    static Keymap Load(const std::filesystem::path& file, std::vector<std::string>* errors);
};

// Turns device events into TouchInput writes. Several devices may hold one action (a key and a pad
// button): it stays held until the last of them lets go. A press and release between two frames
// reaches the game as a tap (the touch layer keeps it), so no quick click is lost.
class InputRouter {
public:
    explicit InputRouter(Keymap map) : map_(std::move(map)) {}
    const Keymap& keymap() const { return map_; }

    void Key(SDL_Keycode key, bool down);
    void MouseButton(int button, bool down);  // SDL_BUTTON_LEFT ...
    void MouseMotion(float dx, float dy);      // pixels, SDL's y grows downwards
    void Wheel(float dy);
    void PadButton(SDL_GameControllerButton button, bool down);
    void PadAxis(SDL_GameControllerAxis axis, int value);  // SDL's -32768..32767

    // Holds and releases from other writers that share the counting (on-screen controls).
    void Hold(const std::string& action, const std::string& source);
    void Release(const std::string& action, const std::string& source);
    void ReleaseSource(const std::string& source);

    // A finger dragging the view of a level (not a control or a button): pixels of this motion, and
    // the screen's height, so a drag of the same share of the screen turns as far on any screen.
    void TouchLook(float dx, float dy, float screenHeight);

    // Before each frame of frameSeconds: this frame's mouse, touch-look and wheel axes; they fall back
    // to 0 after the frame.
    void BeforeFrame(double frameSeconds = 1.0 / 60.0);
    // The player's settings over the key map's own turn rate and inversion.
    void SetMouseSettings(float sensitivityScale, bool invertY) {
        sensitivityScale_ = sensitivityScale;
        invertY_ = invertY;
    }
    // The key map to edit (the controls page); ReleaseAll after a change, so nothing stays held
    // under an input that now names another action.
    Keymap& keymap() { return map_; }
    // Aiming down the sights turns at its own rate (the player's aiming sensitivity).
    void SetAimSensitivity(float scale) { aimScale_ = scale; }
    void SetAiming(bool aiming) { aiming_ = aiming; }
    // Look by thumb, on the controller's stick and by dragging on the screen. With acceleration the
    // game turns by the square of the stick's push, and a quick drag turns further than a slow one
    // over the same distance; without, the turn follows the push, or the finger, in a straight line.
    // slowdown scales both (aim assist over an enemy); the mouse is never slowed.
    void SetThumbLook(bool acceleration, float slowdown) {
        lookAcceleration_ = acceleration;
        lookSlowdown_ = slowdown;
    }
    // Actions a press switches on and the next press off (hold-or-toggle for aim, crouch, sprint),
    // from every device alike.
    void SetToggled(std::set<std::string> actions);
    // Look input added into this frame's look axes, in the game's look units (aim assist's pull).
    void AddLook(float x, float y) {
        pullX_ += x;
        pullY_ += y;
    }
    // Axis units the game sees for one pixel of mouse travel.
    float turnRate() const { return map_.mouseSensitivity * (aiming_ ? aimScale_ : sensitivityScale_); }
    // What the game reads from a look stick pushed by v (-1..1).
    float StickLookValue(float v) const;
    // Look units a drag of `share` of the screen's height within one frame of `seconds` turns by.
    float TouchLookValue(float share, double seconds) const;
    // Focus lost: everything held is let go, so no key sticks down while the game is away.
    void ReleaseAll();

    bool mouseCaptured = false;

private:
    void Down(const std::string& action, const std::string& source);
    void Up(const std::string& action, const std::string& source);

    Keymap map_;
    std::map<std::string, std::set<std::string>> holders_;  // action -> sources holding it
    float mouseDx_ = 0, mouseDy_ = 0, wheel_ = 0;
    bool mouseAxesDirty_ = false;
    float sensitivityScale_ = 1, aimScale_ = 1;
    bool aiming_ = false, lookAcceleration_ = true;
    float lookSlowdown_ = 1, pullX_ = 0, pullY_ = 0;
    float touchX_ = 0, touchY_ = 0;  // this frame's drags, in shares of the screen's height
    std::map<std::string, float> stickLook_;
    std::set<std::string> toggled_, latched_;  // look stick axis -> its push as the controller gives it
    bool invertY_ = false;
    int dpad_[4] = {0, 0, 0, 0};  // up, down, left, right
    std::set<int> axisButtonsDown_;
};

}  // namespace desktop
