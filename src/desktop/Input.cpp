/*
 * Turns keyboard, mouse, touch and controller events into the named buttons and axes that the game
 * reads through touch::TouchInput. A Keymap holds the bindings: it starts from built-in defaults,
 * is overlaid by a JSON file, can be rebound action by action, and is written back as JSON that
 * the loader accepts. InputRouter looks up incoming events in its map_ and passes the resulting
 * actions to the touch layer. Buttons are tracked by who holds them, so two keys on one action do
 * not cut each other short. Mouse, wheel and finger movement is summed between frames and written
 * out by BeforeFrame, which therefore has to run once a frame before the game reads its axes.
 */
#include "desktop/Input.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "desktop/ReplaceFile.h"
#include "platform/engine/FileRead.h"
#include "platform/touch/Actions.h"
#include "platform/touch/TouchInput.h"

namespace desktop {

// Fills in the keys and the controller's buttons, axes and triggers. The mouse, d-pad, touch and
// escape settings are not touched here, so they keep the values a fresh Keymap starts with. Parse
// builds on this result, and Load falls back to it.
Keymap Keymap::Defaults() {
    Keymap m;
    const std::pair<SDL_Keycode, const char*> keys[] = {
        {SDLK_w, "Forward"},        {SDLK_s, "Back"},          {SDLK_a, "Left"},
        {SDLK_d, "Right"},          {SDLK_UP, "Forward"},      {SDLK_DOWN, "Back"},
        {SDLK_LEFT, "Left"},        {SDLK_RIGHT, "Right"},     {SDLK_SPACE, "Jump"},
        {SDLK_c, "Crouch"},         {SDLK_z, "Prone"},         {SDLK_LSHIFT, "Sprint"},
        {SDLK_RSHIFT, "Sprint"},    {SDLK_r, "Reload"},        {SDLK_g, "Throw Grenade"},
        {SDLK_e, "Use"},            {SDLK_q, "Lean Left"},      {SDLK_y, "Lean Right"},
        {SDLK_f, "Toggle Flashlight"}, {SDLK_v, "Melee Attack"}, {SDLK_b, "Fire Mode"},
        {SDLK_h, "Holster Weapon"}, {SDLK_t, "Bullet Time"},   {SDLK_x, "Select Next Weapon"},
        {SDLK_1, "Select Weapon 1"}, {SDLK_2, "Select Weapon 2"}, {SDLK_3, "Select Weapon 3"},
        {SDLK_4, "Select Weapon 4"}, {SDLK_5, "Select Weapon 5"}, {SDLK_6, "Select Weapon 6"},
        {SDLK_7, "Select Weapon 7"}, {SDLK_8, "Select Weapon 8"}, {SDLK_9, "Select Weapon 9"},
        {SDLK_0, "Select Weapon 0"},
    };
    // Several keys may share an action, as W and the up arrow do with "Forward", but a key carries
    // one action.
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
    // The triggers appear in padAxes as well. PadAxis serves both tables, so one pull moves the
    // trigger's axis and also presses "Fire" or "Zoom".
    m.padAxisButtons = {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "Fire"}, {SDL_CONTROLLER_AXIS_TRIGGERLEFT, "Zoom"}};
    return m;
}

namespace {

// An empty action passes the check: it is how a file unbinds something, and InputRouter ignores
// empty actions. Load searches for the exact wording of this message and of the one in CheckAxis,
// so the texts have to change together.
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
// Callers may pass a null list when they do not want the messages; the text is then dropped.
void Error(std::vector<std::string>* errors, std::string text) {
    if (errors) errors->push_back(std::move(text));
}

// Reads a text entry of an object when present and of the right kind.
bool TextAt(const nlohmann::json& obj, const char* key, std::string& out, const std::string& where,
            std::vector<std::string>* errors) {
    // A missing entry is no error and gives false silently, while one of the wrong type is
    // reported. In both cases out keeps its old value, so callers must test the result before
    // using it.
    if (!obj.contains(key)) return false;
    if (!obj[key].is_string()) {
        Error(errors, where + "." + key + ": expected a text");
        return false;
    }
    out = obj[key].get<std::string>();
    return true;
}

}  // namespace

// Overlays the document on the defaults section by section, so a missing section keeps its
// default. A bad entry is reported and skipped without giving up the rest. For example, {"keys":
// {"W": "Forward"}} leaves W as the sole bound key, while mouse and controller stay as they were.
Keymap Keymap::Parse(const nlohmann::json& doc, std::vector<std::string>* errors) {
    Keymap m = Defaults();
    if (!doc.is_object()) {
        Error(errors, "keymap: expected an object");
        return m;
    }
    if (doc.contains("keys")) {
        // The type is checked before the defaults are cleared, so a "keys" entry that is not an
        // object costs the player nothing.
        const auto& keys = doc["keys"];
        if (!keys.is_object()) Error(errors, "keys: expected an object of key name -> action");
        else {
            // The file's key list replaces the default one, so a player can free a key by leaving it out.
            m.keys.clear();
            for (const auto& [name, action] : keys.items()) {
                // SDL ignores the case of a letter here, so "W" and "w" name the same key, and the
                // one read later overwrites the other.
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
            // The text s is reused for each entry. The && order matters: the check and the
            // assignment run just when TextAt has put a new value in s, otherwise the previous
            // entry's text would be stored. An empty text passes the check and unbinds the button.
            if (TextAt(mouse, "left", s, "mouse", errors) && CheckButton(s, "mouse.left", errors)) m.mouseLeft = s;
            if (TextAt(mouse, "right", s, "mouse", errors) && CheckButton(s, "mouse.right", errors)) m.mouseRight = s;
            if (TextAt(mouse, "middle", s, "mouse", errors) && CheckButton(s, "mouse.middle", errors)) m.mouseMiddle = s;
            if (TextAt(mouse, "x", s, "mouse", errors) && CheckAxis(s, "mouse.x", errors)) m.mouseX = s;
            if (TextAt(mouse, "y", s, "mouse", errors) && CheckAxis(s, "mouse.y", errors)) m.mouseY = s;
            if (TextAt(mouse, "wheel", s, "mouse", errors) && CheckAxis(s, "mouse.wheel", errors)) m.wheel = s;
            // A finite number is limited to -1000 to 1000, so 5000 is stored as 1000. Negative
            // values are kept, and anything else leaves the default in place.
            if (mouse.contains("sensitivity")) {
                // Read as a double: a value beyond a float's range would not convert.
                if (mouse["sensitivity"].is_number() && std::isfinite(mouse["sensitivity"].get<double>()))
                    m.mouseSensitivity = static_cast<float>(std::clamp(mouse["sensitivity"].get<double>(), -1e3, 1e3));
                else Error(errors, "mouse.sensitivity: expected a number");
            }
            if (mouse.contains("invertY")) {
                if (mouse["invertY"].is_boolean()) m.invertMouseY = mouse["invertY"].get<bool>();
                else Error(errors, "mouse.invertY: expected true or false");
            }
            // This is a key name and not an action, so it is resolved by SDL instead of being
            // checked against the game's actions. An unknown name keeps the earlier capture key.
            if (TextAt(mouse, "capture", s, "mouse", errors)) {
                const SDL_Keycode k = SDL_GetKeyFromName(s.c_str());
                if (k == SDLK_UNKNOWN) Error(errors, "mouse.capture: unknown key name '" + s + "'");
                else m.captureKey = k;
            }
            if (mouse.contains("captureScenes")) {
                if (mouse["captureScenes"].is_array()) {
                    // The list replaces the default one, and an empty list leaves no scenes.
                    // Entries that are not texts are dropped without a message, unlike in the
                    // names helper below.
                    m.captureScenes.clear();
                    for (const auto& v : mouse["captureScenes"])
                        if (v.is_string()) m.captureScenes.push_back(v.get<std::string>());
                } else Error(errors, "mouse.captureScenes: expected a list of scene names");
            }
        }
    }
    // Stored as it stands, with no check of its shape here; ToJson writes it back the same way.
    if (doc.contains("touch")) m.touch = doc["touch"];
    // Replaces out by the texts in v. The type test comes before the clear, so a value that is not
    // a list leaves the default names alone, while a wrong entry inside a list costs that entry
    // and adds a message.
    auto names = [&](const nlohmann::json& v, const std::string& where, std::vector<std::string>& out) {
        if (!v.is_array()) return Error(errors, where + ": expected a list of object names");
        out.clear();
        for (const auto& n : v)
            if (n.is_string()) out.push_back(n.get<std::string>());
            else Error(errors, where + ": expected a list of object names");
    };
    if (doc.contains("touchPanels")) names(doc["touchPanels"], "touchPanels", m.touchPanels);
    if (doc.contains("escape")) {
        const auto& esc = doc["escape"];
        if (!esc.is_object()) Error(errors, "escape: expected an object");
        else {
            if (esc.contains("back")) names(esc["back"], "escape.back", m.escape.back);
            std::string s;
            // The pause and root names are taken as written, since they are not actions that
            // CheckButton could look up.
            if (TextAt(esc, "pause", s, "escape", errors)) m.escape.pause = s;
            if (TextAt(esc, "root", s, "escape", errors)) m.escape.root = s;
        }
    }
    if (doc.contains("controller")) {
        const auto& pad = doc["controller"];
        if (!pad.is_object()) Error(errors, "controller: expected an object");
        else {
            if (pad.contains("buttons")) {
                if (!pad["buttons"].is_object()) Error(errors, "controller.buttons: expected an object");
                else {
                    // Like the keys, each of the three controller tables is replaced as a whole
                    // once it is known to be an object. A table missing from the file keeps its
                    // defaults.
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
                        // "-Joystick Move Y" becomes invert = true with the action "Joystick Move
                        // Y". The sign has to be cut off before CheckAxis, which knows the bare
                        // names. ToJson puts it back.
                        AxisBinding bind;
                        if (!s.empty() && s[0] == '-') {
                            bind.invert = true;
                            s.erase(0, 1);
                        }
                        bind.action = s;
                        if (CheckAxis(s, "controller.axes." + name, errors)) m.padAxes[a] = bind;
                    }
                }
            }
            if (pad.contains("triggerButtons")) {
                if (!pad["triggerButtons"].is_object()) Error(errors, "controller.triggerButtons: expected an object");
                else {
                    m.padAxisButtons.clear();
                    for (const auto& [name, action] : pad["triggerButtons"].items()) {
                        const auto a = SDL_GameControllerGetAxisFromString(name.c_str());
                        // Both mistakes share one message here, whereas the two tables above
                        // report them separately.
                        if (a == SDL_CONTROLLER_AXIS_INVALID || !action.is_string()) {
                            Error(errors, "controller.triggerButtons." + name + ": expected an axis name and a button action");
                            continue;
                        }
                        const std::string act = action.get<std::string>();
                        if (CheckButton(act, "controller.triggerButtons." + name, errors)) m.padAxisButtons[a] = act;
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

namespace {

// Returns a copy, because SDL may reuse the buffer behind the name at the next call. SDL gives an
// empty text for a key it has no name for, which is shown as "?".
std::string KeyLabel(SDL_Keycode k) {
    const char* n = SDL_GetKeyName(k);
    return n && *n ? n : "?";
}

// Names the common buttons in words for the player. The rest fall back to SDL's own short
// identifiers, the same ones the file uses.
const char* PadLabel(SDL_GameControllerButton b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return "A";
        case SDL_CONTROLLER_BUTTON_B: return "B";
        case SDL_CONTROLLER_BUTTON_X: return "X";
        case SDL_CONTROLLER_BUTTON_Y: return "Y";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Left bumper";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Right bumper";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "Left stick press";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "Right stick press";
        case SDL_CONTROLLER_BUTTON_START: return "Start";
        case SDL_CONTROLLER_BUTTON_BACK: return "Back";
        default: return SDL_GameControllerGetStringForButton(b);
    }
}

}  // namespace

// Builds the rows of a controls listing, one per action, by collecting the keys, mouse buttons and
// controller inputs that lead to it. Rows appear in the order their action is first asked for.
std::vector<Keymap::Binding> Keymap::Bindings() const {
    std::vector<Binding> out;
    // Finds the row of an action or appends a new one. The reference points into out, and a later
    // append may move the rows, so use it at once and do not keep it across another call.
    auto slot = [&](const std::string& action) -> Binding& {
        for (auto& b : out)
            if (b.action == action) return b;
        out.push_back({action, {}, {}});
        return out.back();
    };
    // Movement and fighting first, as a player looks for them.
    for (const char* a : {"Forward", "Back", "Left", "Right", "Fire", "Zoom", "Reload", "Jump", "Crouch", "Sprint"}) slot(a);
    // The rows requested above fix the order and may stay empty; those are removed at the end.
    if (!mouseX.empty()) slot("Look").keys.push_back("Mouse");
    for (const auto& [k, a] : keys) slot(a).keys.push_back(KeyLabel(k));
    if (!mouseLeft.empty()) slot(mouseLeft).keys.push_back("Left mouse");
    if (!mouseRight.empty()) slot(mouseRight).keys.push_back("Right mouse");
    if (!mouseMiddle.empty()) slot(mouseMiddle).keys.push_back("Middle mouse");
    for (const auto& [b, a] : padButtons) slot(a).controller.push_back(PadLabel(b));
    // A stick has two axes, but just its X axis adds a label, so that "Left stick" is not listed
    // twice.
    for (const auto& [ax, bind] : padAxes) {
        if (bind.action == "Joystick Move X") slot("Forward").controller.push_back("Left stick");
        if (bind.action == "Joystick Look X") slot("Look").controller.push_back("Right stick");
        if (bind.action == "Xbox R Trigger") slot("Fire").controller.push_back("Right trigger");
        if (bind.action == "Xbox L Trigger") slot("Zoom").controller.push_back("Left trigger");
    }
    // The desktop's own keys.
    slot("Pause / back").keys.push_back("Escape");
    slot("Pause / back").controller.push_back("Start");
    slot("Mouse look on / off").keys.push_back(KeyLabel(captureKey));
    // Assigned rather than appended, as these keys are fixed and do not come from the map.
    slot("Full screen").keys = {"F11", "Alt+Enter"};
    slot("Frame counter").keys = {"F3"};
    // The numbered weapon slots read as one line: "1 ... 9, 0".
    Binding slots{"Select weapon", {}, {}};
    // "Select Weapon " has 14 characters, so a length of 15 means exactly one more, as in "Select
    // Weapon 7". "Select Next Weapon" does not match the prefix and keeps its own row.
    for (auto& b : out)
        if (b.action.rfind("Select Weapon ", 0) == 0 && b.action.size() == 15 && b.keys.size() == 1 && b.controller.empty())
            slots.keys.push_back(b.keys.front());
    // One or two such rows are left as they are; folding starts at three.
    if (slots.keys.size() > 2) {
        std::erase_if(out, [](const Binding& b) { return b.action.rfind("Select Weapon ", 0) == 0 && b.action.size() == 15; });
        // The labels compare as text, where "0" would come first. Treating it as "9z" places it
        // after "9". With the default keys the order is 1, 2 ... 9, 0, and the row then shows the
        // first and last label as "1 ... 0".
        std::sort(slots.keys.begin(), slots.keys.end(), [](const std::string& a, const std::string& b) {
            return (a == "0" ? "9z" : a) < (b == "0" ? "9z" : b);  // 0 is the tenth slot
        });
        slots.keys = {slots.keys.front() + " ... " + slots.keys.back()};
        out.push_back(slots);
    }
    std::erase_if(out, [](const Binding& b) { return b.keys.empty() && b.controller.empty(); });
    return out;
}

// Picks one label for a hint: the shortest key name, then a mouse button, or an empty text when
// neither has the action. For "Forward" on W and Up, "W" wins with one character against two. On
// equal lengths the key met first stays.
std::string Keymap::KeyFor(const std::string& action) const {
    // Letters before arrows: W reads better than Up in a hint.
    std::string best;
    for (const auto& [k, a] : keys)
        if (a == action && (best.empty() || best.size() > KeyLabel(k).size())) best = KeyLabel(k);
    if (!best.empty()) return best;
    if (mouseLeft == action) return "Left mouse";
    if (mouseRight == action) return "Right mouse";
    if (mouseMiddle == action) return "Middle mouse";
    return {};
}

// Moves the action to this key, taking it away from its other keys and mouse buttons; controller
// bindings stay. Returns the action the key lost, or an empty text if it had none or already had
// this one. From the defaults, binding R to "Jump" frees Space and returns "Reload", which then
// has no key. The action must not refer to a string inside this map, as it may be erased or
// cleared before it is stored.
std::string Keymap::BindKey(SDL_Keycode key, const std::string& action) {
    auto it = keys.find(key);
    // Copied before the erase below, which can remove the very entry that the iterator points to.
    const std::string was = it != keys.end() && it->second != action ? it->second : "";
    std::erase_if(keys, [&](const auto& e) { return e.second == action; });
    for (std::string* m : {&mouseLeft, &mouseRight, &mouseMiddle})
        if (*m == action) m->clear();
    keys[key] = action;
    return was;
}

// The mouse counterpart of BindKey, sharing its rule that an action ends up on one key or mouse
// button. Buttons other than left, right and middle change nothing and give an empty text, the
// same answer as for a button that was free.
std::string Keymap::BindMouse(int button, const std::string& action) {
    std::string* slot = button == SDL_BUTTON_LEFT    ? &mouseLeft
                        : button == SDL_BUTTON_RIGHT ? &mouseRight
                        : button == SDL_BUTTON_MIDDLE ? &mouseMiddle
                                                      : nullptr;
    if (!slot) return {};
    const std::string was = *slot != action ? *slot : "";
    std::erase_if(keys, [&](const auto& e) { return e.second == action; });
    // This may also clear the target slot when it already had the action; the assignment
    // afterwards fills it again.
    for (std::string* m : {&mouseLeft, &mouseRight, &mouseMiddle})
        if (*m == action) m->clear();
    *slot = action;
    return was;
}

// Moves the action among the controller's buttons. Keys, mouse and trigger bindings are left
// alone, so "Fire" can sit on a button and still on the right trigger.
std::string Keymap::BindPad(SDL_GameControllerButton button, const std::string& action) {
    auto it = padButtons.find(button);
    const std::string was = it != padButtons.end() && it->second != action ? it->second : "";
    std::erase_if(padButtons, [&](const auto& e) { return e.second == action; });
    padButtons[button] = action;
    return was;
}

// Lists all the keys and mouse buttons of an action, where KeyFor settles for one.
std::vector<std::string> Keymap::KeysOf(const std::string& action) const {
    std::vector<std::string> out;
    for (const auto& [k, a] : keys)
        if (a == action) out.push_back(KeyLabel(k));
    if (mouseLeft == action) out.push_back("Left mouse");
    if (mouseRight == action) out.push_back("Right mouse");
    if (mouseMiddle == action) out.push_back("Middle mouse");
    return out;
}

// Buttons come first, then axes that act as buttons. The two triggers get readable names and other
// axes SDL's identifiers.
std::vector<std::string> Keymap::PadOf(const std::string& action) const {
    std::vector<std::string> out;
    for (const auto& [b, a] : padButtons)
        if (a == action) out.push_back(PadLabel(b));
    for (const auto& [ax, a] : padAxisButtons)
        if (a == action) out.push_back(ax == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "Left trigger" : ax == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? "Right trigger" : SDL_GameControllerGetStringForAxis(ax));
    return out;
}

// Writes the text that Load reads back. The ordered JSON type keeps entries in the order they are
// added here, so the file stays in a readable order. The text opens with comment lines, which
// plain JSON forbids, so a reader has to be told to ignore comments, as Load does.
std::string Keymap::ToJson() const {
    nlohmann::ordered_json doc;
    nlohmann::ordered_json k = nlohmann::ordered_json::object();
    for (const auto& [key, action] : keys) k[SDL_GetKeyName(key)] = action;
    doc["keys"] = k;
    nlohmann::ordered_json mouse;
    mouse["left"] = mouseLeft;
    mouse["right"] = mouseRight;
    mouse["middle"] = mouseMiddle;
    mouse["x"] = mouseX;
    mouse["y"] = mouseY;
    mouse["wheel"] = wheel;
    mouse["sensitivity"] = mouseSensitivity;
    mouse["invertY"] = invertMouseY;
    mouse["capture"] = SDL_GetKeyName(captureKey);
    mouse["captureScenes"] = captureScenes;
    doc["mouse"] = mouse;
    nlohmann::ordered_json pad, buttons = nlohmann::ordered_json::object(), axes = nlohmann::ordered_json::object(),
                                triggers = nlohmann::ordered_json::object();
    for (const auto& [b, a] : padButtons) buttons[SDL_GameControllerGetStringForButton(b)] = a;
    // The reverse of the sign handling in Parse: an inverted axis is written with a leading "-".
    for (const auto& [ax, bind] : padAxes) axes[SDL_GameControllerGetStringForAxis(ax)] = (bind.invert ? "-" : "") + bind.action;
    for (const auto& [ax, a] : padAxisButtons) triggers[SDL_GameControllerGetStringForAxis(ax)] = a;
    pad["buttons"] = buttons;
    pad["axes"] = axes;
    pad["triggerButtons"] = triggers;
    pad["dpadX"] = dpadX;
    pad["dpadY"] = dpadY;
    doc["controller"] = pad;
    // The stored value is of the other JSON type, so it is converted by way of its text. A null
    // value is left out.
    if (!touch.is_null()) doc["touch"] = nlohmann::ordered_json::parse(touch.dump());
    doc["touchPanels"] = touchPanels;
    nlohmann::ordered_json esc;
    esc["back"] = escape.back;
    esc["pause"] = escape.pause;
    esc["root"] = escape.root;
    doc["escape"] = esc;
    return "// The desktop's controls, as the controls page last wrote them. Edit freely: names on the left are\n"
           "// keys as SDL names them (\"W\", \"Space\", \"Left Shift\"), controller buttons (\"a\", \"leftshoulder\")\n"
           "// or axes (\"leftx\", \"righttrigger\"); values are the game's action names. The list of keys replaces\n"
           "// the built-in one, so a key left out does nothing.\n" +
           doc.dump(2) + "\n";
}

bool Keymap::Save(const std::filesystem::path& file, std::string* error) const {
    return ReplaceFileWith(file, ToJson(), "the key map", error);
}

// Returns a usable map in each case handled here: the defaults when the file cannot be read or is
// not valid JSON, otherwise the parsed map without its bad entries. A refused file, such as one
// over the limit of 1048576 bytes, is reported; other failed reads give the defaults without a
// message.
Keymap Keymap::Load(const std::filesystem::path& file, std::vector<std::string>* errors) {
    // A key map lists a few dozen keys; one of a megabyte is not the game's.
    const engine::FileBytes text = engine::ReadWholeFile(file, size_t{1} << 20);
    if (text.status == engine::FileBytes::Refused && errors)
        errors->push_back(file.string() + ": " + text.reason + "; playing with the default keys");
    if (!text) return Defaults();
    try {
        // Exceptions are left on, so malformed text ends in the catch below and the whole file is
        // given up.
        const auto doc = nlohmann::json::parse(text.bytes, nullptr, true, /*ignore_comments=*/true);
        // Parse's messages are gathered apart from the caller's list, so that they can be sorted
        // and prefixed with the file name first.
        std::vector<std::string> local;
        Keymap m = Parse(doc, &local);
        if (!errors) return m;
        // Misspelt action names are the usual slip when editing the file: all of them on one line.
        std::vector<std::string> unknown;
        for (auto& e : local) {
            const size_t q = e.find(": '");
            if (q != std::string::npos && (e.find("' is not an action the game asks for") != std::string::npos ||
                                           e.find("' is not an axis the game asks for") != std::string::npos)) {
                // Takes the quoted name and its place out of the message. In "keys.W: 'Jmp' is not
                // an action the game asks for", q is 6 and the closing quote is at 12, so 12 - 6 -
                // 1 = 5 characters from position 8 give 'Jmp', and the result is "'Jmp' (keys.W)".
                unknown.push_back(e.substr(q + 2, e.find('\'', q + 3) - q - 1) + " (" + e.substr(0, q) + ")");
                continue;
            }
            errors->push_back(file.string() + ": " + e);
        }
        if (!unknown.empty()) {
            std::string line = file.string() + ": unknown action names, entries skipped: ";
            for (size_t i = 0; i < unknown.size(); ++i) line += (i ? ", " : "") + unknown[i];
            errors->push_back(line);
        }
        return m;
    } catch (const nlohmann::json::exception& e) {
        Error(errors, file.string() + ": not a readable key map (" + e.what() + "); using the default keys");
        return Defaults();
    }
}

// Records the source as a holder of the action and tells the game just when the first holder
// arrives. A key that repeats while held inserts the same source again and has no effect. With W
// and Up both down, "Forward" is pressed once.
void InputRouter::Down(const std::string& action, const std::string& source) {
    if (action.empty()) return;
    auto& who = holders_[action];
    const bool was = !who.empty();
    who.insert(source);
    if (was) return;
    // A switched action flips at each new press and ignores the letting go.
    if (toggled_.count(action)) {
        // The insert succeeds if the action was off, which switches it on. If it fails, the action
        // was on, so the latch is removed and the button goes up.
        const bool on = latched_.insert(action).second;
        if (!on) latched_.erase(action);
        touch::TouchInput::SetButton(action, on);
        return;
    }
    touch::TouchInput::SetButton(action, true);
}

// Replaces the set of actions that work as switches. The loop needs the old latches, so it runs
// before they are erased. A dropped action whose key is still held stays pressed, and the later Up
// releases it, as it no longer counts as switched.
void InputRouter::SetToggled(std::set<std::string> actions) {
    // An action that stops being switched lets go of its latch.
    for (const auto& a : latched_)
        if (!actions.count(a) && (holders_[a].empty())) touch::TouchInput::SetButton(a, false);
    std::erase_if(latched_, [&](const std::string& a) { return !actions.count(a); });
    toggled_ = std::move(actions);
}

void InputRouter::Up(const std::string& action, const std::string& source) {
    if (action.empty()) return;
    auto it = holders_.find(action);
    // Stops when the action has no holders on record, when this source was not one of them, or
    // when another source still holds it. Stray or repeated releases are thus ignored.
    if (it == holders_.end() || !it->second.erase(source) || !it->second.empty()) return;
    if (toggled_.count(action)) return;
    // Down and up before the game saw it is still one press: the touch layer keeps it as a tap.
    touch::TouchInput::SetButton(action, false);
}

// Hold and Release give other callers the same bookkeeping as the keys. Both calls need the same
// source text, or the holder is not found again.
void InputRouter::Hold(const std::string& action, const std::string& source) { Down(action, source); }
void InputRouter::Release(const std::string& action, const std::string& source) { Up(action, source); }

// Lets go of whatever one source holds. Going through Up keeps an action pressed if somebody else
// holds it too, and leaves a switched action latched.
void InputRouter::ReleaseSource(const std::string& source) {
    std::vector<std::string> held;
    for (const auto& [action, who] : holders_)
        if (who.count(source)) held.push_back(action);
    for (const auto& a : held) Up(a, source);
}

// Each key is a source of its own. The release looks the action up again, so if map_ changes while
// a key is held, ReleaseAll has to come first; otherwise the old action keeps its holder.
void InputRouter::Key(SDL_Keycode key, bool down) {
    auto it = map_.keys.find(key);
    if (it == map_.keys.end()) return;
    const std::string source = std::string("key:") + SDL_GetKeyName(key);
    if (down) Down(it->second, source);
    else Up(it->second, source);
}

void InputRouter::MouseButton(int button, bool down) {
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
    // Movement of a free pointer must not turn the view. Captured movement adds up until
    // BeforeFrame uses it, as several events can arrive in a frame.
    if (!mouseCaptured) return;
    mouseDx_ += dx;
    mouseDy_ += dy;
}

void InputRouter::Wheel(float dy) { wheel_ += dy; }

// The d-pad's four directions are turned into two axes, and the remaining buttons go through the
// map.
void InputRouter::PadButton(SDL_GameControllerButton button, bool down) {
    const int dir = button == SDL_CONTROLLER_BUTTON_DPAD_UP     ? 0
                    : button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ? 1
                    : button == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? 2
                    : button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT ? 3
                                                                 : -1;
    if (dir >= 0) {
        dpad_[dir] = down ? 1 : 0;
        // Right minus left and up minus down: one direction gives 1 or -1, and opposite ones
        // pressed together cancel to 0.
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
    // The range is -32768 to 32767, so each side has its own divisor and both ends reach exactly
    // -1 and 1.
    const float raw = static_cast<float>(value) / (value < 0 ? 32768.0f : 32767.0f);
    // The button test uses the raw value, before any inversion. A pull to 20000 (0.61) presses,
    // easing to 13000 (0.40) changes nothing, and 10000 (0.31) lets go.
    if (auto b = map_.padAxisButtons.find(axis); b != map_.padAxisButtons.end()) {
        // Past half way presses, back under a third lets go: a trigger resting near the middle does
        // not chatter.
        const std::string source = "padaxis:" + std::to_string(static_cast<int>(axis));
        const bool down = axisButtonsDown_.count(axis) > 0;
        if (!down && raw > 0.5f) {
            axisButtonsDown_.insert(axis);
            Down(b->second, source);
        } else if (down && raw < 0.33f) {
            axisButtonsDown_.erase(axis);
            Up(b->second, source);
        }
    }
    auto it = map_.padAxes.find(axis);
    if (it == map_.padAxes.end()) return;
    const float v = it->second.invert ? -raw : raw;
    if (it->second.action == "Joystick Look X" || it->second.action == "Joystick Look Y") {
        stickLook_[it->second.action] = v;  // written again each frame, as the look curve may change
        touch::TouchInput::SetAxis(it->second.action, StickLookValue(v));
        return;
    }
    touch::TouchInput::SetAxis(it->second.action, v);
}

// With acceleration off, a push of 0.25 is sent as 0.5, which the game squares back to 0.25. With
// it on, 0.25 goes out unchanged. The sign is kept in both cases.
float InputRouter::StickLookValue(float v) const {
    // The game squares the push (signed); the square root undoes that for a straight-line turn.
    const float curved = lookAcceleration_ ? v : std::copysign(std::sqrt(std::fabs(v)), v);
    return curved * lookSlowdown_;
}

// Both directions are divided by the screen height, so a drag keeps its angle and does not depend
// on resolution: 270 pixels on a screen 1080 high add 0.25. Values that are not finite are
// refused, as one would spoil the whole sum.
void InputRouter::TouchLook(float dx, float dy, float screenHeight) {
    if (screenHeight <= 0 || !std::isfinite(dx) || !std::isfinite(dy)) return;
    touchX_ += dx / screenHeight;
    touchY_ += dy / screenHeight;
}

// Converts one frame's drag along one axis, in screen heights, to an axis value. BeforeFrame calls
// it separately for x and y, so each direction gets its own gain.
float InputRouter::TouchLookValue(float share, double seconds) const {
    // A drag the height of the screen turns as far as 400 pixels of mouse travel (a third of a turn
    // at the game's own rates), at the player's sensitivity.
    const float rate = 400 * turnRate();
    float gain = 1;
    // A frame time of 0 keeps the gain at 1 and avoids the division. A drag of 0.02 in 0.01
    // seconds has a speed of 2, which gives a gain of 1.5; from a speed of 3 on it stays at 2.
    if (lookAcceleration_ && seconds > 0) {
        // Half the rate for a slow, careful drag, growing with the finger's speed up to twice the
        // rate for a flick of three screen heights a second.
        const float speed = std::fabs(share) / static_cast<float>(seconds);
        gain = std::clamp(0.5f + 0.5f * speed, 0.5f, 2.0f);
    }
    return share * rate * gain * lookSlowdown_;
}

// Sends the look stick again and then the movement gathered since the last call. After a frame
// with movement, one more write sends zeros; after that the mouse axes are left alone until
// something moves.
void InputRouter::BeforeFrame(double frameSeconds) {
    for (const auto& [action, v] : stickLook_) touch::TouchInput::SetAxis(action, StickLookValue(v));
    const bool moved = mouseDx_ != 0 || mouseDy_ != 0 || wheel_ != 0 || pullX_ != 0 || pullY_ != 0 || touchX_ != 0 || touchY_ != 0;
    if (mouseAxesDirty_ || moved) {
        // The two inversion settings cancel out when both are on.
        const bool invert = map_.invertMouseY != invertY_;
        // Mouse and finger y grow downwards, so the normal case flips the sign to make looking up
        // positive. The pull added below is not affected by inversion.
        const float dy = invert ? mouseDy_ : -mouseDy_, touchDy = invert ? touchY_ : -touchY_;
        touch::TouchInput::SetAxis(map_.mouseX, mouseDx_ * turnRate() + TouchLookValue(touchX_, frameSeconds) + pullX_);
        touch::TouchInput::SetAxis(map_.mouseY, dy * turnRate() + TouchLookValue(touchDy, frameSeconds) + pullY_);
        touch::TouchInput::SetAxis(map_.wheel, wheel_ * 0.1f);
        // Written this frame, cleared the next, so a still mouse or finger reads 0.
        mouseAxesDirty_ = moved;
        mouseDx_ = mouseDy_ = wheel_ = pullX_ = pullY_ = touchX_ = touchY_ = 0;
    }
}

// Puts everything down at once and forgets pending movement. It finds its axes through map_, so
// run it before the map is replaced. The set of switched actions itself stays.
void InputRouter::ReleaseAll() {
    for (auto& [action, who] : holders_) {
        // A latched action can be on with no holder left, so the latch is tested too. Down creates
        // the holders_ entry before it latches, which is why this loop reaches the latched actions
        // as well.
        if (!who.empty() || latched_.count(action)) touch::TouchInput::SetButton(action, false);
        who.clear();
    }
    latched_.clear();
    for (auto& d : dpad_) d = 0;
    axisButtonsDown_.clear();
    touch::TouchInput::SetAxis(map_.dpadX, 0);
    touch::TouchInput::SetAxis(map_.dpadY, 0);
    for (const auto& [axis, bind] : map_.padAxes) touch::TouchInput::SetAxis(bind.action, 0);
    // Without this, BeforeFrame would send the old push again. A stick that is still pushed counts
    // as centred until its next PadAxis event.
    for (auto& [action, v] : stickLook_) v = 0;
    mouseDx_ = mouseDy_ = wheel_ = pullX_ = pullY_ = touchX_ = touchY_ = 0;
    // Makes the next BeforeFrame write the mouse axes even if nothing has moved, which clears the
    // values last sent.
    mouseAxesDirty_ = true;
}

}  // namespace desktop
