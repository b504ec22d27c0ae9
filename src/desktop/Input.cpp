/*
 * Turns keyboard, mouse and controller events into writes to TouchInput, using bindings that are
 * built in or read from JSON. Keymap::Load reads the file, and Parse lays its entries over
 * Defaults, collecting an error line for each refused entry. InputRouter then looks each event up
 * in the map. Buttons pass through Down and Up, which keep the set of sources holding each action,
 * while mouse and wheel travel is summed until BeforeFrame. BeforeFrame has to run once before
 * each frame, since it also marks the point after which a release is no longer treated as a tap.
 */
#include "desktop/Input.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/touch/Actions.h"
#include "platform/touch/TouchInput.h"

namespace desktop {

// Fills in the key and controller tables; the mouse, D-pad and capture settings keep the initial
// values given in the struct.
Keymap Keymap::Defaults() {
    Keymap m;
    // Several keys may share an action, as W and Up share Forward. InputRouter counts them as
    // separate sources, so letting go of one does not release the other.
    const std::pair<SDL_Keycode, const char*> keys[] = {
        {SDLK_w, "Forward"},        {SDLK_s, "Back"},          {SDLK_a, "Left"},
        {SDLK_d, "Right"},          {SDLK_UP, "Forward"},      {SDLK_DOWN, "Back"},
        {SDLK_LEFT, "Left"},        {SDLK_RIGHT, "Right"},     {SDLK_SPACE, "Jump"},
        {SDLK_c, "Crouch"},         {SDLK_z, "Prone"},         {SDLK_LSHIFT, "Sprint"},
        {SDLK_RSHIFT, "Sprint"},    {SDLK_r, "Reload"},        {SDLK_g, "Throw Grenade"},
        {SDLK_e, "Use"},            {SDLK_ESCAPE, "Pause"},    {SDLK_q, "Lean Left"},
        {SDLK_f, "Toggle Flashlight"}, {SDLK_v, "Melee Attack"}, {SDLK_b, "Fire Mode"},
        {SDLK_h, "Holster Weapon"}, {SDLK_t, "Bullet Time"},   {SDLK_x, "Select Next Weapon"},
        {SDLK_1, "Select Weapon 1"}, {SDLK_2, "Select Weapon 2"}, {SDLK_3, "Select Weapon 3"},
        {SDLK_4, "Select Weapon 4"}, {SDLK_5, "Select Weapon 5"}, {SDLK_6, "Select Weapon 6"},
        {SDLK_7, "Select Weapon 7"}, {SDLK_8, "Select Weapon 8"}, {SDLK_9, "Select Weapon 9"},
        {SDLK_0, "Select Weapon 0"},
    };
    for (const auto& [k, a] : keys) m.keys[k] = a;
    m.padButtons = {
        {SDL_CONTROLLER_BUTTON_A, "Jump"},
        {SDL_CONTROLLER_BUTTON_B, "Crouch"},
        {SDL_CONTROLLER_BUTTON_X, "Reload"},
        {SDL_CONTROLLER_BUTTON_Y, "Select Next Weapon"},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Throw Grenade"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Use"},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, "Sprint"},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "Melee Attack"},
        {SDL_CONTROLLER_BUTTON_START, "Pause"},
        {SDL_CONTROLLER_BUTTON_BACK, "Main Menu"},
    };
    // SDL's stick y grows downwards; the game's forward and look-up are positive.
    m.padAxes = {
        {SDL_CONTROLLER_AXIS_LEFTX, {"Joystick Move X", false}},
        {SDL_CONTROLLER_AXIS_LEFTY, {"Joystick Move Y", true}},
        {SDL_CONTROLLER_AXIS_RIGHTX, {"Joystick Look X", false}},
        {SDL_CONTROLLER_AXIS_RIGHTY, {"Joystick Look Y", true}},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, {"Xbox L Trigger", false}},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, {"Xbox R Trigger", false}},
    };
    return m;
}

namespace {

// An empty action passes, so an entry can bind a key to nothing; Down and Up ignore empty names. A
// null errors pointer drops the message but the entry is still refused.
bool CheckButton(const std::string& action, const std::string& where, std::vector<std::string>* errors) {
    if (action.empty() || touch::IsButtonAction(action)) return true;
    if (errors) errors->push_back(where + ": '" + action + "' is not an action the game asks for");
    return false;
}
bool CheckAxis(const std::string& action, const std::string& where, std::vector<std::string>* errors) {
    if (action.empty() || touch::IsAxisAction(action)) return true;
    if (errors) errors->push_back(where + ": '" + action + "' is not an axis the game asks for");
    return false;
}
void Error(std::vector<std::string>* errors, std::string text) {
    if (errors) errors->push_back(std::move(text));
}

// Reads a text entry of an object when present and of the right kind.
bool TextAt(const nlohmann::json& obj, const char* key, std::string& out, const std::string& where,
            std::vector<std::string>* errors) {
    // A missing key is no error: the caller keeps its present value. The result is true only when
    // out was written, which lets Parse reuse one string for many entries without picking up an
    // earlier text.
    if (!obj.contains(key)) return false;
    if (!obj[key].is_string()) {
        Error(errors, where + "." + key + ": expected a text");
        return false;
    }
    out = obj[key].get<std::string>();
    return true;
}

}  // namespace

// Starts from the defaults and changes what the document names. "keys", "controller.buttons" and
// "controller.axes" each replace their whole table, while the mouse and D-pad entries are replaced
// one by one. A section of the wrong kind is reported and leaves its defaults in place.
Keymap Keymap::Parse(const nlohmann::json& doc, std::vector<std::string>* errors) {
    Keymap m = Defaults();
    if (!doc.is_object()) {
        Error(errors, "keymap: expected an object");
        return m;
    }
    if (doc.contains("keys")) {
        const auto& keys = doc["keys"];
        if (!keys.is_object()) Error(errors, "keys: expected an object of key name -> action");
        else {
            // The file's key list replaces the default one, so a player can free a key by leaving it out.
            m.keys.clear();
            for (const auto& [name, action] : keys.items()) {
                // SDL ignores letter case here, so "w" and "W" are the same key; if both are
                // listed, the one visited later wins.
                const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
                if (k == SDLK_UNKNOWN) {
                    Error(errors, "keys: unknown key name '" + name + "'");
                    continue;
                }
                if (!action.is_string()) {
                    Error(errors, "keys." + name + ": expected an action name");
                    continue;
                }
                const std::string a = action.get<std::string>();
                if (CheckButton(a, "keys." + name, errors)) m.keys[k] = a;
            }
        }
    }
    if (doc.contains("mouse")) {
        const auto& mouse = doc["mouse"];
        if (!mouse.is_object()) Error(errors, "mouse: expected an object");
        else {
            std::string s;
            // The order of the conditions matters: CheckButton sees s only after TextAt has filled
            // it, and the binding changes only when both agree.
            if (TextAt(mouse, "left", s, "mouse", errors) && CheckButton(s, "mouse.left", errors)) m.mouseLeft = s;
            if (TextAt(mouse, "right", s, "mouse", errors) && CheckButton(s, "mouse.right", errors)) m.mouseRight = s;
            if (TextAt(mouse, "middle", s, "mouse", errors) && CheckButton(s, "mouse.middle", errors)) m.mouseMiddle = s;
            if (TextAt(mouse, "x", s, "mouse", errors) && CheckAxis(s, "mouse.x", errors)) m.mouseX = s;
            if (TextAt(mouse, "y", s, "mouse", errors) && CheckAxis(s, "mouse.y", errors)) m.mouseY = s;
            if (TextAt(mouse, "wheel", s, "mouse", errors) && CheckAxis(s, "mouse.wheel", errors)) m.wheel = s;
            if (mouse.contains("sensitivity")) {
                // The finite test is made on the float, so a number too large for it, such as
                // 1e39, is refused instead of becoming an infinite sensitivity.
                if (mouse["sensitivity"].is_number() && std::isfinite(mouse["sensitivity"].get<float>()))
                    m.mouseSensitivity = mouse["sensitivity"].get<float>();
                else Error(errors, "mouse.sensitivity: expected a number");
            }
            if (mouse.contains("invertY")) {
                if (mouse["invertY"].is_boolean()) m.invertMouseY = mouse["invertY"].get<bool>();
                else Error(errors, "mouse.invertY: expected true or false");
            }
            // This names a key and not an action, so it is resolved through SDL and skips the
            // action check.
            if (TextAt(mouse, "capture", s, "mouse", errors)) {
                const SDL_Keycode k = SDL_GetKeyFromName(s.c_str());
                if (k == SDLK_UNKNOWN) Error(errors, "mouse.capture: unknown key name '" + s + "'");
                else m.captureKey = k;
            }
            if (mouse.contains("captureScenes")) {
                if (mouse["captureScenes"].is_array()) {
                    // The list replaces the default scene. Entries that are not texts are passed
                    // over without an error, and an empty list leaves no scene at all.
                    m.captureScenes.clear();
                    for (const auto& v : mouse["captureScenes"])
                        if (v.is_string()) m.captureScenes.push_back(v.get<std::string>());
                } else Error(errors, "mouse.captureScenes: expected a list of scene names");
            }
        }
    }
    // Copied as it stands, without checks here; ParseTouchControls reads entries of this kind and
    // reports the bad ones.
    if (doc.contains("touch")) m.touch = doc["touch"];
    if (doc.contains("controller")) {
        const auto& pad = doc["controller"];
        if (!pad.is_object()) Error(errors, "controller: expected an object");
        else {
            if (pad.contains("buttons")) {
                if (!pad["buttons"].is_object()) Error(errors, "controller.buttons: expected an object");
                else {
                    // Cleared once the section is known to be an object, so a malformed one does
                    // not cost the player the default buttons.
                    m.padButtons.clear();
                    for (const auto& [name, action] : pad["buttons"].items()) {
                        const auto b = SDL_GameControllerGetButtonFromString(name.c_str());
                        if (b == SDL_CONTROLLER_BUTTON_INVALID) {
                            Error(errors, "controller.buttons: unknown button '" + name + "'");
                            continue;
                        }
                        if (!action.is_string()) {
                            Error(errors, "controller.buttons." + name + ": expected an action name");
                            continue;
                        }
                        const std::string a = action.get<std::string>();
                        if (CheckButton(a, "controller.buttons." + name, errors)) m.padButtons[b] = a;
                    }
                }
            }
            if (pad.contains("axes")) {
                if (!pad["axes"].is_object()) Error(errors, "controller.axes: expected an object");
                else {
                    // Axes are replaced apart from the buttons: a file that lists just "buttons"
                    // keeps the default sticks and triggers.
                    m.padAxes.clear();
                    for (const auto& [name, action] : pad["axes"].items()) {
                        const auto a = SDL_GameControllerGetAxisFromString(name.c_str());
                        if (a == SDL_CONTROLLER_AXIS_INVALID) {
                            Error(errors, "controller.axes: unknown axis '" + name + "'");
                            continue;
                        }
                        if (!action.is_string()) {
                            Error(errors, "controller.axes." + name + ": expected an axis name");
                            continue;
                        }
                        // A leading '-' turns the axis round.
                        std::string s = action.get<std::string>();
                        AxisBinding bind;
                        // "-Joystick Move Y" becomes the action "Joystick Move Y" with invert set.
                        // The sign has to go before CheckAxis, which compares the bare name.
                        if (!s.empty() && s[0] == '-') {
                            bind.invert = true;
                            s.erase(0, 1);
                        }
                        bind.action = s;
                        if (CheckAxis(s, "controller.axes." + name, errors)) m.padAxes[a] = bind;
                    }
                }
            }
            std::string s;
            if (TextAt(pad, "dpadX", s, "controller", errors) && CheckAxis(s, "controller.dpadX", errors)) m.dpadX = s;
            if (TextAt(pad, "dpadY", s, "controller", errors) && CheckAxis(s, "controller.dpadY", errors)) m.dpadY = s;
        }
    }
    return m;
}

// Does not throw on bad JSON: the exception is caught here and becomes one error line plus the
// defaults. A file that cannot be opened gives the defaults without an error.
Keymap Keymap::Load(const std::filesystem::path& file, std::vector<std::string>* errors) {
    std::ifstream in(file);
    if (!in) return Defaults();
    try {
        const auto doc = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
        // Parse reports into a separate list so that the file name can be put before its lines
        // without touching those the caller already had.
        std::vector<std::string> local;
        Keymap m = Parse(doc, &local);
        if (errors)
            for (auto& e : local) errors->push_back(file.string() + ": " + e);
        return m;
    } catch (const nlohmann::json::exception& e) {
        Error(errors, file.string() + ": not a readable key map (" + e.what() + "); using the default keys");
        return Defaults();
    }
}

// Only the first source to hold an action writes it. Key repeats and further devices just join the
// set, so the game sees one press.
void InputRouter::Down(const std::string& action, const std::string& source) {
    if (action.empty()) return;
    auto& who = holders_[action];
    const bool was = !who.empty();
    who.insert(source);
    if (!was) {
        touch::TouchInput::SetButton(action, true);
        // Remembers that the press began after the last BeforeFrame, which Up needs to tell a tap
        // from an ordinary release.
        downSincePoll_.insert(action);
    }
}

void InputRouter::Up(const std::string& action, const std::string& source) {
    if (action.empty()) return;
    auto it = holders_.find(action);
    // The tests run in this order on purpose: the erase happens in the middle one. It stops if the
    // source did not hold the action, or if others still do. With W and Up both on Forward,
    // releasing W leaves "key:Up" in the set and Forward stays down.
    if (it == holders_.end() || !it->second.erase(source) || !it->second.empty()) return;
    if (downSincePoll_.count(action)) {
        // Down and up before the game saw it: still one press for the game.
        touch::TouchInput::Press(action);
    } else {
        touch::TouchInput::SetButton(action, false);
    }
}

void InputRouter::Hold(const std::string& action, const std::string& source) { Down(action, source); }
void InputRouter::Release(const std::string& action, const std::string& source) { Up(action, source); }

void InputRouter::ReleaseSource(const std::string& source) {
    // Names are gathered first, so Up changes the sets after the walk over holders_ has ended.
    std::vector<std::string> held;
    for (const auto& [action, who] : holders_)
        if (who.count(source)) held.push_back(action);
    for (const auto& a : held) Up(a, source);
}

void InputRouter::Key(SDL_Keycode key, bool down) {
    auto it = map_.keys.find(key);
    if (it == map_.keys.end()) return;
    // The prefix keeps sources of different devices apart, so a key and a pad button on one action
    // are counted separately.
    const std::string source = std::string("key:") + SDL_GetKeyName(key);
    if (down) Down(it->second, source);
    else Up(it->second, source);
}

void InputRouter::MouseButton(int button, bool down) {
    // Stays null for buttons other than these three, which are then ignored. An unbound middle
    // button has an empty action, and Down and Up drop that.
    const std::string* action = nullptr;
    if (button == SDL_BUTTON_LEFT) action = &map_.mouseLeft;
    else if (button == SDL_BUTTON_RIGHT) action = &map_.mouseRight;
    else if (button == SDL_BUTTON_MIDDLE) action = &map_.mouseMiddle;
    if (!action) return;
    const std::string source = "mouse:" + std::to_string(button);
    if (down) Down(*action, source);
    else Up(*action, source);
}

void InputRouter::MouseMotion(float dx, float dy) {
    // Without capture, movement belongs to the pointer and must not turn into look input. Several
    // events may arrive in one frame, so the travel is added up.
    if (!mouseCaptured) return;
    mouseDx_ += dx;
    mouseDy_ += dy;
}

// Unlike movement, the wheel counts whether or not the mouse is captured.
void InputRouter::Wheel(float dy) { wheel_ += dy; }

void InputRouter::PadButton(SDL_GameControllerButton button, bool down) {
    // The D-pad drives two axes instead of buttons, so these four are handled before the
    // padButtons lookup. dir is the index into dpad_.
    const int dir = button == SDL_CONTROLLER_BUTTON_DPAD_UP     ? 0
                    : button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ? 1
                    : button == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? 2
                    : button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT ? 3
                                                                 : -1;
    if (dir >= 0) {
        dpad_[dir] = down ? 1 : 0;
        // Right minus left and up minus down: one direction gives 1 or -1, and opposite ones held
        // together cancel to 0.
        touch::TouchInput::SetAxis(map_.dpadX, static_cast<float>(dpad_[3] - dpad_[2]));
        touch::TouchInput::SetAxis(map_.dpadY, static_cast<float>(dpad_[0] - dpad_[1]));
        return;
    }
    auto it = map_.padButtons.find(button);
    if (it == map_.padButtons.end()) return;
    const std::string source = "pad:" + std::to_string(static_cast<int>(button));
    if (down) Down(it->second, source);
    else Up(it->second, source);
}

void InputRouter::PadAxis(SDL_GameControllerAxis axis, int value) {
    auto it = map_.padAxes.find(axis);
    if (it == map_.padAxes.end()) return;
    // The negative side of SDL's range is one step longer, so each side has its own divisor:
    // -32768 gives exactly -1 and 32767 exactly 1.
    float v = static_cast<float>(value) / (value < 0 ? 32768.0f : 32767.0f);
    if (it->second.invert) v = -v;
    touch::TouchInput::SetAxis(it->second.action, v);
}

void InputRouter::BeforeFrame() {
    // Presses made so far are visible to the coming frame, so a release after this point is a
    // plain release.
    downSincePoll_.clear();
    if (mouseAxesDirty_ || mouseDx_ != 0 || mouseDy_ != 0 || wheel_ != 0) {
        // SDL's y grows downwards, so it is negated unless inverted: 20 pixels up is -20, which at
        // sensitivity 0.1 gives +2.
        const float dy = map_.invertMouseY ? mouseDy_ : -mouseDy_;
        touch::TouchInput::SetAxis(map_.mouseX, mouseDx_ * map_.mouseSensitivity);
        touch::TouchInput::SetAxis(map_.mouseY, dy * map_.mouseSensitivity);
        touch::TouchInput::SetAxis(map_.wheel, wheel_ * 0.1f);
        // Written this frame, cleared the next, so a still mouse reads 0.
        mouseAxesDirty_ = mouseDx_ != 0 || mouseDy_ != 0 || wheel_ != 0;
        mouseDx_ = mouseDy_ = wheel_ = 0;
    }
}

// Clears the holders directly and does not go through Up, which would turn a press from the
// current frame into a tap. The real key-up that may follow finds no holder and does nothing.
void InputRouter::ReleaseAll() {
    for (auto& [action, who] : holders_) {
        if (!who.empty()) touch::TouchInput::SetButton(action, false);
        who.clear();
    }
    for (auto& d : dpad_) d = 0;
    touch::TouchInput::SetAxis(map_.dpadX, 0);
    touch::TouchInput::SetAxis(map_.dpadY, 0);
    // Sticks and triggers are written as events arrive, so without this they would keep their last
    // value until the next one.
    for (const auto& [axis, bind] : map_.padAxes) touch::TouchInput::SetAxis(bind.action, 0);
    mouseDx_ = mouseDy_ = wheel_ = 0;
    // Makes the next BeforeFrame write zeros even if the mouse has not moved.
    mouseAxesDirty_ = true;
}

}  // namespace desktop
