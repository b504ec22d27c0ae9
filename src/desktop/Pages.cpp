/*
 * Runs the pages that cover the game: the settings, the key bindings and the editor for the
 * on-screen controls' places. Each draw and each pointer event works out the page's rectangles
 * afresh from the window size, through the same layout functions, so what is drawn and what is
 * clicked agree after a resize. A press stores a code in pressed_, an index in dragging_ or
 * listening_, or an editor mode in edit_; moves feed the drags, and the release carries out a
 * stored press. Results go straight into settings_ or keymap_, with changed_ or keymapChanged_
 * raised beside them.
 */
#include "desktop/Pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/Renderer.h"
#include "platform/engine/Log.h"
#include "platform/touch/Actions.h"

namespace desktop {

using engine::Color;
using engine::UiRect;
using engine::Vec2;

namespace {

// One setting on the settings page. A slider reads and writes its value as 0..1 along its track; a
// toggle or a choice moves on to its next value when clicked. A new setting is one more line in its
// tab's table below.
struct SettingRow {
    // The function members are plain pointers, so the table's lambdas cannot capture anything: all
    // they know comes in through the Settings argument.
    const char* caption;
    Pages::Kind kind;
    // Draw and PointerMove call get and set for a Slider row without a null check, so a slider
    // must fill both. The other kinds leave them null.
    float (*get)(const Settings&);         // sliders
    void (*set)(Settings&, float);         // sliders, t in 0..1
    // PointerUp calls this without a null check on a released row that is not a slider, unless the
    // row has opens.
    void (*next)(Settings&);               // toggles and choices
    // Needed on every row whatever its kind, since Draw calls it for each one.
    std::string (*text)(const Settings&);  // the value as shown
    // Looked at before next, which is why a row that opens a page can leave next null. The name
    // must be one that Pages::Open accepts.
    const char* opens = nullptr;           // a row that opens another page instead
};
// The position of a tab and of a row in these tables is their identity: tab_, pressed_ and
// dragging_ hold plain indices into them.
struct SettingTab {
    const char* name;
    std::vector<SettingRow> rows;
};

std::string OnOff(bool on) { return on ? "On" : "Off"; }
// Values above 1 are fine and show as more than a hundred: a text size of 1.6 reads "160 %".
std::string Percent(float t) { return std::to_string(static_cast<int>(std::lround(t * 100))) + " %"; }
std::string Times(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f x", static_cast<double>(v));
    return buf;
}
// Sensitivities are logarithmic: 1 sits in the middle, a tenth at the left end and five times at the right.
float LogT(float v) {
    // Equal distances along the track multiply the value by equal factors, so small sensitivities
    // get as much room as large ones. The value must be above zero, because the logarithm has no
    // finite result there.
    const float lo = std::log(Settings::kMinSensitivity), hi = std::log(Settings::kMaxSensitivity);
    return (std::log(v) - lo) / (hi - lo);
}
// Inverse of LogT. The clamp is there because exp of a logarithm can land a rounding error outside
// the limits at either end of the track.
float FromLogT(float t) {
    const float lo = std::log(Settings::kMinSensitivity), hi = std::log(Settings::kMaxSensitivity);
    return std::clamp(std::exp(lo + t * (hi - lo)), Settings::kMinSensitivity, Settings::kMaxSensitivity);
}

// Built on the first call and kept for the life of the program, so references to its rows stay
// valid. SettingsLayout makes its rows in this same order, which lets callers use one index for
// both the rectangle and the setting behind it.
const std::vector<SettingTab>& Tabs() {
    using K = Pages::Kind;
    // Sliders that store round(x * 20) / 20 move in steps of 0.05. Text size at t = 0.5 gives 1 +
    // 0.3 = 1.3, which is 26 twentieths and stays 1.3.
    static const std::vector<SettingTab> tabs{
        {"General",
         {
             {"Mouse sensitivity", K::Slider, [](const Settings& s) { return LogT(s.mouseSensitivity); },
              [](Settings& s, float t) { s.mouseSensitivity = FromLogT(t); }, nullptr,
              [](const Settings& s) { return Times(s.mouseSensitivity); }},
             {"Invert mouse Y", K::Toggle, nullptr, nullptr, [](Settings& s) { s.invertY = !s.invertY; },
              [](const Settings& s) { return OnOff(s.invertY); }},
             {"Master volume", K::Slider, [](const Settings& s) { return s.masterVolume; },
              [](Settings& s, float t) { s.masterVolume = t; }, nullptr, [](const Settings& s) { return Percent(s.masterVolume); }},
             {"Music volume", K::Slider, [](const Settings& s) { return s.musicVolume; },
              [](Settings& s, float t) { s.musicVolume = t; }, nullptr, [](const Settings& s) { return Percent(s.musicVolume); }},
             {"Effects volume", K::Slider, [](const Settings& s) { return s.effectsVolume; },
              [](Settings& s, float t) { s.effectsVolume = t; }, nullptr, [](const Settings& s) { return Percent(s.effectsVolume); }},
             {"Full screen", K::Toggle, nullptr, nullptr, [](Settings& s) { s.fullscreen = !s.fullscreen; },
              [](const Settings& s) { return OnOff(s.fullscreen); }},
             {"Window size", K::Choice, nullptr, nullptr,
              [](Settings& s) {
                  const auto& sizes = Pages::WindowSizes();
                  // A size that is not in the list, such as one from a freely resized window,
                  // leaves next at 0 and so moves on to the first entry. The last entry wraps: 800
                  // x 600 has index 5, and (5 + 1) % 6 is 0, which is 1280 x 720.
                  size_t next = 0;
                  for (size_t i = 0; i < sizes.size(); ++i)
                      if (sizes[i].first == s.windowWidth && sizes[i].second == s.windowHeight) next = (i + 1) % sizes.size();
                  s.windowWidth = sizes[next].first;
                  s.windowHeight = sizes[next].second;
              },
              [](const Settings& s) { return std::to_string(s.windowWidth) + " x " + std::to_string(s.windowHeight); }},
             {"Vertical sync", K::Toggle, nullptr, nullptr, [](Settings& s) { s.vsync = !s.vsync; },
              [](const Settings& s) { return OnOff(s.vsync); }},
             {"On-screen controls", K::Choice, nullptr, nullptr,
              [](Settings& s) {
                  // The cycle is Automatic, Always, Never and back to Automatic.
                  s.onScreenControls = s.onScreenControls == OnScreenControls::Automatic ? OnScreenControls::Always
                                       : s.onScreenControls == OnScreenControls::Always  ? OnScreenControls::Never
                                                                                         : OnScreenControls::Automatic;
              },
              [](const Settings& s) {
                  std::string t = OnScreenControlsName(s.onScreenControls);
                  // Shifts an ASCII lower-case letter to its capital, so the name must not be
                  // empty and must begin with a to z. Only the local copy changes.
                  t[0] = static_cast<char>(t[0] - 'a' + 'A');
                  return t;
              }},
             {"Frame counter", K::Toggle, nullptr, nullptr, [](Settings& s) { s.frameCounter = !s.frameCounter; },
              [](const Settings& s) { return OnOff(s.frameCounter); }},
         }},
        {"Aim",
         {
             {"Field of view", K::Slider,
              [](const Settings& s) {
                  return (s.fieldOfView - Settings::kMinFieldOfView) / (Settings::kMaxFieldOfView - Settings::kMinFieldOfView);
              },
              [](Settings& s, float t) {
                  // Kept in whole degrees, so the stored value is the one the text shows.
                  s.fieldOfView = std::round(Settings::kMinFieldOfView + t * (Settings::kMaxFieldOfView - Settings::kMinFieldOfView));
              },
              nullptr,
              [](const Settings& s) {
                  // Compared as whole numbers, so the note about the game's own value does not
                  // hang on an exact match of floats.
                  const int deg = static_cast<int>(std::lround(s.fieldOfView));
                  return std::to_string(deg) + (deg == static_cast<int>(Settings::kDefaultFieldOfView) ? " (game's own)" : "");
              }},
             {"Aiming sensitivity", K::Slider, [](const Settings& s) { return LogT(s.aimSensitivity); },
              [](Settings& s, float t) { s.aimSensitivity = FromLogT(t); }, nullptr,
              [](const Settings& s) { return Times(s.aimSensitivity); }},
             {"Look acceleration (stick, touch)", K::Toggle, nullptr, nullptr, [](Settings& s) { s.lookAcceleration = !s.lookAcceleration; },
              [](const Settings& s) { return OnOff(s.lookAcceleration); }},
             {"Aim assist (controller, touch)", K::Slider, [](const Settings& s) { return s.aimAssist; },
              [](Settings& s, float t) { s.aimAssist = std::round(t * 20) / 20; }, nullptr,
              [](const Settings& s) { return s.aimAssist <= 0 ? std::string("Off") : Percent(s.aimAssist); }},
         }},
        {"Accessibility",
         {
             {"Colour-blind mode", K::Choice, nullptr, nullptr,
              [](Settings& s) { s.colourBlind = static_cast<ColourBlind>((static_cast<int>(s.colourBlind) + 1) % 4); },
              [](const Settings& s) {
                  // The same capitalising as for the on-screen controls, with the same need for a
                  // lower-case first letter.
                  std::string t = ColourBlindName(s.colourBlind);
                  t[0] = static_cast<char>(t[0] - 'a' + 'A');
                  return t;
              }},
             {"Sound captions", K::Toggle, nullptr, nullptr, [](Settings& s) { s.captions = !s.captions; },
              [](const Settings& s) { return OnOff(s.captions); }},
             {"Mission subtitles", K::Toggle, nullptr, nullptr, [](Settings& s) { s.subtitles = !s.subtitles; },
              [](const Settings& s) { return OnOff(s.subtitles); }},
             {"Text size", K::Slider, [](const Settings& s) { return (s.textSize - 1) / 0.6f; },
              [](Settings& s, float t) { s.textSize = std::round((1 + t * 0.6f) * 20) / 20; }, nullptr,
              [](const Settings& s) { return Percent(s.textSize); }},
             {"HUD scale", K::Slider, [](const Settings& s) { return (s.hudScale - 0.75f) / 0.75f; },
              [](Settings& s, float t) { s.hudScale = std::round((0.75f + t * 0.75f) * 20) / 20; }, nullptr,
              [](const Settings& s) { return Percent(s.hudScale); }},
             {"Aim down sights", K::Choice, nullptr, nullptr, [](Settings& s) { s.toggleAim = !s.toggleAim; },
              [](const Settings& s) { return std::string(s.toggleAim ? "Toggle" : "Hold"); }},
             {"Crouch", K::Choice, nullptr, nullptr, [](Settings& s) { s.toggleCrouch = !s.toggleCrouch; },
              [](const Settings& s) { return std::string(s.toggleCrouch ? "Toggle" : "Hold"); }},
             {"Sprint", K::Choice, nullptr, nullptr, [](Settings& s) { s.toggleSprint = !s.toggleSprint; },
              [](const Settings& s) { return std::string(s.toggleSprint ? "Toggle" : "Hold"); }},
             {"Reduced flashes and shake", K::Toggle, nullptr, nullptr, [](Settings& s) { s.reducedFlashes = !s.reducedFlashes; },
              [](const Settings& s) { return OnOff(s.reducedFlashes); }},
         }},
        {"Touch",
         {
             {"On-screen controls' places", K::Choice, nullptr, nullptr, nullptr, [](const Settings&) { return std::string("Edit"); },
              "touch"},
             {"Second fire button (left)", K::Toggle, nullptr, nullptr,
              [](Settings& s) { s.touchLayout.secondFire = !s.touchLayout.secondFire; },
              [](const Settings& s) { return OnOff(s.touchLayout.secondFire); }},
         }},
        {"Game",
         {
             // How soon the enemies shoot, how well they aim and how many shoot at once.
             {"Difficulty", K::Choice, nullptr, nullptr, [](Settings& s) { s.difficulty = (s.difficulty + 1) % 3; },
              [](const Settings& s) { return std::string(s.difficulty == 0 ? "Easy" : s.difficulty == 2 ? "Hard" : "Normal"); }},
         }},
    };
    return tabs;
}

// The desktop's panel colours: dark ink on a light card, one accent; contrast well above 4.5:1.
const Color kShade{0, 0, 0, 0.65f}, kCard{0.13f, 0.15f, 0.19f, 0.97f}, kInk{0.95f, 0.95f, 0.93f, 1},
    kDim{0.72f, 0.74f, 0.78f, 1}, kAccent{0.2f, 0.55f, 0.95f, 1}, kTrack{0.32f, 0.35f, 0.42f, 1},
    kHover{0.26f, 0.29f, 0.36f, 1}, kPressed{0.1f, 0.4f, 0.75f, 1}, kWarn{0.98f, 0.72f, 0.25f, 1};

// Pages are laid out for 1280 x 720 and scaled by the shorter side, so they fit any window.
float ScaleFor(Vec2 screen) { return std::max(0.35f, std::min(screen.x / 1280.0f, screen.y / 720.0f)); }

// Centres a card given in 720-high units and places the parts both card pages share. The y axis
// points up, so the title, at card.y + h - 64, is near the top and the close button, at card.y +
// 18, near the bottom. At 1280 x 720 a card of 760 x 660 starts at (260, 30), with its title at y
// = 626.
Pages::Layout Card(Vec2 screen, float width, float heightAt720) {
    Pages::Layout l;
    const float k = ScaleFor(screen);
    l.scale = k;
    const float w = width * k, h = heightAt720 * k;
    l.card = {(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
    l.title = {l.card.x + 24 * k, l.card.y + h - 64 * k, w - 48 * k, 48 * k};
    l.close = {l.card.x + w - 160 * k, l.card.y + 18 * k, 136 * k, 44 * k};
    return l;
}

// Font size in pixels, with a floor of 8 so that text stays legible in a small window: size 15 at
// scale 0.35 would round to 5 and becomes 8.
int Px(float size, float k) { return std::max(8, static_cast<int>(std::lround(size * k))); }

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// Keys the desktop keeps for itself: they cannot be given to an action.
bool Reserved(SDL_Keycode key, const Keymap& map) {
    // The capture key is read from the key map instead of being fixed here, so this check follows
    // whatever key the map names. Escape has to stay out of reach because it is also the way to
    // stop listening.
    return key == SDLK_ESCAPE || key == SDLK_F11 || key == SDLK_F3 || key == map.captureKey;
}

}  // namespace

// The first entry doubles as the fallback when the current window size is not listed, so its place
// matters.
const std::vector<std::pair<int, int>>& Pages::WindowSizes() {
    static const std::vector<std::pair<int, int>> sizes{{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1080},
                                                        {1024, 768}, {800, 600}};
    return sizes;
}

// The names come in table order, so a position in this list is also the tab index that
// SettingsLayout takes.
std::vector<std::string> Pages::SettingsTabs() {
    std::vector<std::string> out;
    for (const auto& t : Tabs()) out.push_back(t.name);
    return out;
}

// Copies the action names into strings once, so the returned reference stays valid. ControlsLayout
// makes one row per entry in this order, and listening_ is an index into the same list; the two
// must not be sorted or filtered apart.
const std::vector<std::string>& Pages::ControlActions() {
    static const std::vector<std::string> actions = [] {
        std::vector<std::string> out;
        for (auto a : touch::ButtonActions()) out.emplace_back(a);
        return out;
    }();
    return actions;
}

// The left 70 % of the control, a fifth of its height, centred; the rest holds the value's text.
// Draw and PointerMove both use it, which keeps the knob under the pointer. A control of 340 x 36
// gets a track of 238 x 7.2.
UiRect Pages::SliderTrack(const Row& row) {
    return {row.control.x, row.control.y + row.control.height * 0.4f, row.control.width * 0.7f, row.control.height * 0.2f};
}

Pages::Layout Pages::SettingsLayout(Vec2 screen, size_t tab) {
    Layout l = Card(screen, 760, 660);
    const float k = l.scale;
    const auto& tabs = Tabs();
    // The five tabs share the card's width less a 32-unit margin on each side, (760 - 64) / 5 =
    // 139.2 units apiece, of which 8 are the gap to the next.
    const float tabW = (l.card.width - 64 * k) / static_cast<float>(tabs.size());
    const float tabY = l.title.y - 52 * k;
    for (size_t i = 0; i < tabs.size(); ++i)
        l.tabs.push_back({l.card.x + 32 * k + static_cast<float>(i) * tabW, tabY, tabW - 8 * k, 40 * k});
    // Ten rows are what fits above the close button. At scale 1 the rows start at y = 568, so the
    // tenth has its lower edge at 568 - 460 = 108 and the button's top is at 92. An eleventh would
    // reach down to 62 and overlap it, so a longer tab needs a taller card or lower rows.
    const float rowH = 46;
    const float top = tabY - 6 * k;
    // A tab index past the end shows the last tab's rows.
    const auto& rows = tabs[std::min(tab, tabs.size() - 1)].rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        // This is the row's lower edge, hence i + 1: the first row hangs one row height below top.
        const float y = top - static_cast<float>(i + 1) * rowH * k;
        Row r;
        r.caption = rows[i].caption;
        r.kind = rows[i].kind;
        r.label = {l.card.x + 32 * k, y, 330 * k, rowH * k};
        r.control = {l.card.x + 380 * k, y + 5 * k, 340 * k, (rowH - 10) * k};
        l.rows.push_back(r);
    }
    return l;
}

Pages::Layout Pages::ControlsLayout(Vec2 screen) {
    // Two columns of actions: name, keys and mouse, controller.
    const auto& actions = ControlActions();
    // Rounded up, so with an odd number the left column gets the extra action: 25 actions make 13
    // and 12. With no actions it is 0, but then the loop that divides by it does not run.
    const size_t perColumn = (actions.size() + 1) / 2;
    const float rowH = 24;
    // The card grows with the longer column; 13 rows make it 150 + 13 * 24 = 462 units high. The
    // 150 leaves room for the title and the buttons.
    Layout l = Card(screen, 1180, 150 + static_cast<float>(perColumn) * rowH);
    const float k = l.scale;
    // 220 wide and starting 236 to the left of the close button, which leaves 16 units between the
    // two.
    l.reset = {l.close.x - 236 * k, l.close.y, 220 * k, l.close.height};
    const float top = l.title.y - 10 * k;
    const float colW = (l.card.width - 64 * k) * 0.5f;
    for (size_t i = 0; i < actions.size(); ++i) {
        const size_t col = i / perColumn, at = i % perColumn;
        Row r;
        // The caption is the action's own name, and Draw looks the bindings up by it, so it cannot
        // be reworded or translated here alone.
        r.caption = actions[i];
        r.kind = Kind::Choice;
        const float x = l.card.x + 32 * k + static_cast<float>(col) * (colW + 8 * k);
        const float y = top - static_cast<float>(at + 1) * rowH * k;
        // The longest names ("Select Previous Weapon") keep a gap before their keys.
        r.label = {x, y, colW * 0.42f, rowH * k};
        // Fractions of the column: the name ends at 0.42, the keys run from 0.445 to 0.745 and the
        // controller's box from 0.755 to 0.99. They do not overlap, so a click falls in one of
        // them at most.
        r.control = {x + colW * 0.445f, y + 1 * k, colW * 0.3f, (rowH - 2) * k};
        r.pad = {x + colW * 0.755f, y + 1 * k, colW * 0.235f, (rowH - 2) * k};
        l.rows.push_back(r);
    }
    return l;
}

// An unknown name is logged and leaves the page that is showing as it was.
void Pages::Open(const std::string& page) {
    if (page != "settings" && page != "controls" && page != "touch") {
        engine::Log::Error("desktop: no page named '" + engine::Log::Printable(page) + "'");
        return;
    }
    page_ = page;
    // These are row indices and button codes of the page being left; kept, they would point at
    // something else on the new one. -1 means none in all three.
    dragging_ = pressed_ = listening_ = -1;
}

// Works in two steps: while the page waits for a new key, Escape ends the wait and keeps the old
// binding, and the next one closes the page. False means that no page was open and the caller may
// use the key.
bool Pages::Escape() {
    if (listening()) {
        listening_ = -1;
        return true;
    }
    if (!open()) return false;
    Close();
    return true;
}

// Common end of a rebinding for keys, mouse and controller. The callers have already changed
// keymap_ by the time this body runs; what is left is to stop listening, flag the change and
// report a clash. takenFrom is the action that lost the input, empty when none did.
void Pages::Bound(const std::string& action, const std::string& input, const std::string& takenFrom) {
    listening_ = -1;
    keymapChanged_ = true;
    if (takenFrom.empty()) return;
    // A clash: the input was another action's. It moves; the page says so and marks what is left bare.
    const bool bare = keymap_.KeysOf(takenFrom).empty() && keymap_.PadOf(takenFrom).empty();
    // The lists were read after the rebinding, so the moved input no longer counts for its old
    // action. If that was its last key and it has no controller button either, the text adds that
    // it has nothing.
    Notice(input + " was " + takenFrom + "'s: it is " + action + "'s now" + (bare ? ", and " + takenFrom + " has nothing" : ""));
}

// False leaves the key to the caller: either no row is waiting, or the waiting row wants a
// controller button.
bool Pages::KeyPressed(SDL_Keycode key) {
    if (!listening() || listenPad_) return false;
    // A refused key is still swallowed, and listening_ stays set so the player can try another at
    // once.
    if (Reserved(key, keymap_)) {
        Notice(std::string(SDL_GetKeyName(key)) + " is the desktop's own key; choose another");
        return true;
    }
    const std::string& action = ControlActions()[static_cast<size_t>(listening_)];
    // BindKey runs while the arguments are evaluated, so the map is already changed when Bound
    // reads it.
    Bound(action, SDL_GetKeyName(key), keymap_.BindKey(key, action));
    return true;
}

bool Pages::MouseButtonPressed(int button) {
    if (!listening() || listenPad_) return false;
    // Other buttons, such as the side ones, are swallowed without ending the wait.
    if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT && button != SDL_BUTTON_MIDDLE) return true;
    const std::string& action = ControlActions()[static_cast<size_t>(listening_)];
    const char* name = button == SDL_BUTTON_LEFT ? "Left mouse" : button == SDL_BUTTON_RIGHT ? "Right mouse" : "Middle mouse";
    Bound(action, name, keymap_.BindMouse(button, action));
    return true;
}

// The counterpart of KeyPressed for rows waiting on their controller box. Start and Back end the
// wait instead of being bound, so this page cannot assign them.
bool Pages::PadButtonPressed(SDL_GameControllerButton button) {
    if (!listening() || !listenPad_) return false;
    if (button == SDL_CONTROLLER_BUTTON_START || button == SDL_CONTROLLER_BUTTON_BACK) {
        listening_ = -1;  // the controller's Escape
        return true;
    }
    const std::string& action = ControlActions()[static_cast<size_t>(listening_)];
    const std::string was = keymap_.BindPad(button, action);
    Bound(action, std::string("Controller ") + SDL_GameControllerGetStringForButton(button), was);
    return true;
}

// True whenever a page is open, hit or miss, so nothing reaches the game beneath. pressed_ records
// what to do on release: -2 close or done, -3 reset, -4 the editor's second fire button, -10 and
// below a tab, 0 and above a settings row, -1 nothing.
bool Pages::PointerDown(Vec2 p, Vec2 screen) {
    if (!open()) return false;
    pointer_ = p;
    if (page_ == "touch") return EditorDown(p, screen);
    if (page_ == "controls") {
        const Layout l = ControlsLayout(screen);
        // While listening, the left button is the new binding itself, wherever it is clicked.
        if (listening()) {
            if (!listenPad_) MouseButtonPressed(SDL_BUTTON_LEFT);
            else listening_ = -1;
            return true;
        }
        if (l.close.Contains(p)) pressed_ = -2;
        else if (l.reset.Contains(p)) pressed_ = -3;
        // Listening starts on the press, not the release, and leaves pressed_ at -1, so the
        // PointerUp that follows returns early and the wait goes on. The check for listening came
        // earlier, so the click that starts the wait is not itself taken as the binding.
        for (size_t i = 0; i < l.rows.size(); ++i) {
            if (l.rows[i].control.Contains(p) || l.rows[i].label.Contains(p)) {
                listening_ = static_cast<int>(i);
                listenPad_ = false;
            } else if (l.rows[i].pad.Contains(p)) {
                listening_ = static_cast<int>(i);
                listenPad_ = true;
            }
        }
        return true;
    }
    const Layout l = SettingsLayout(screen, tab_);
    if (l.close.Contains(p)) {
        pressed_ = -2;
        return true;
    }
    for (size_t i = 0; i < l.tabs.size(); ++i)
        if (l.tabs[i].Contains(p)) {
            // Tabs count down from -10 to stay clear of the button codes: tab 2 is stored as -12,
            // and PointerUp gets it back as -10 - (-12) = 2.
            pressed_ = -10 - static_cast<int>(i);
            return true;
        }
    for (size_t i = 0; i < l.rows.size(); ++i) {
        const Row& r = l.rows[i];
        if (!r.control.Contains(p) && !r.label.Contains(p)) continue;
        if (r.kind == Kind::Slider) {
            // Set before the call to PointerMove, which does nothing without a drag. The call
            // makes the slider jump to the pointer on the press itself.
            dragging_ = static_cast<int>(i);
            PointerMove(p, screen);
        } else {
            pressed_ = static_cast<int>(i);
        }
        return true;
    }
    return true;  // the page covers the game
}

void Pages::PointerMove(Vec2 p, Vec2 screen) {
    // Stored even when nothing is dragged, because Draw picks the hover colours from it.
    pointer_ = p;
    if (page_ == "touch") return EditorMove(p, screen);
    if (!open() || dragging_ < 0 || page_ != "settings") return;
    const Row& r = SettingsLayout(screen, tab_).rows[static_cast<size_t>(dragging_)];
    const UiRect track = SliderTrack(r);
    // The clamp lets the pointer run past either end of the track, and the floor of 1 avoids a
    // division by zero. At 1280 x 720 the track starts at x = 640 and is 238 wide, so a pointer at
    // 759 gives t = 119 / 238 = 0.5.
    const float t = std::clamp((p.x - track.x) / std::max(track.width, 1.0f), 0.0f, 1.0f);
    Tabs()[tab_].rows[static_cast<size_t>(dragging_)].set(settings_, t);
    changed_ = true;
}

void Pages::PointerUp() {
    // A button acts on release, as on a desktop: a press dragged off it does nothing.
    const int was = pressed_;
    // Cleared before anything is carried out, so no press or drag outlives the release, whichever
    // branch runs.
    pressed_ = dragging_ = -1;
    // Comes before the early return below, since an editor drag leaves pressed_ at -1.
    if (edit_ != Edit::None) {
        edit_ = Edit::None;
        changed_ = true;  // a place is saved once the drag ends
    }
    if (!open() || was == -1) return;
    if (was == -2) {
        Close();
    } else if (was == -3 && page_ == "touch") {
        // Clears the places for the current screen shape alone; those of other shapes stay. This
        // branch has to come before the plain -3 one, which resets the keys on the controls page.
        settings_.touchLayout.For(shape_).clear();
        changed_ = true;
    } else if (was == -4) {
        settings_.touchLayout.secondFire = !settings_.touchLayout.secondFire;
        changed_ = true;
    } else if (was == -3) {
        keymap_ = shipped_;
        keymapChanged_ = true;
        Notice("Every action has its first keys again");
    } else if (was <= -10) {
        tab_ = static_cast<size_t>(-10 - was);
    } else if (page_ == "settings") {
        const SettingRow& row = Tabs()[tab_].rows[static_cast<size_t>(was)];
        // Returns before next, which is null for such a row, and without raising changed_, as no
        // setting was altered.
        if (row.opens) {
            Open(row.opens);
            return;
        }
        row.next(settings_);
        changed_ = true;
    }
}

// A bar along the top edge with its parts in a line. They take 1000 units, plus four gaps of 12
// and a left margin of 16, so 1064 of the bar's 1100; a further button needs a wider bar or
// narrower neighbours.
Pages::EditorLayout Pages::TouchEditorLayout(Vec2 screen) {
    EditorLayout l;
    const float k = ScaleFor(screen);
    l.scale = k;
    const float w = std::min(screen.x - 20 * k, 1100 * k), h = 64 * k;
    l.bar = {(screen.x - w) * 0.5f, screen.y - h - 10 * k, w, h};
    const float y = l.bar.y + 10 * k, bh = h - 20 * k;
    float x = l.bar.x + 16 * k;
    // Each call moves x on, so the order of the calls below is the order from left to right.
    auto next = [&](float width) {
        const UiRect r{x, y, width * k, bh};
        x += (width + 12) * k;
        return r;
    };
    l.title = next(300);
    l.opacity = next(250);
    l.secondFire = next(190);
    l.reset = next(130);
    l.done = next(130);
    return l;
}

// A square centred on the control's upper right corner, half of it outside. Its side depends on
// the window and not on the control, so a tiny control is as easy to grab as a large one.
UiRect Pages::ResizeHandle(const UiRect& control, Vec2 screen) {
    const float side = 30 * ScaleFor(screen);
    return {control.x + control.width - side * 0.5f, control.y + control.height - side * 0.5f, side, side};
}

// The bar's buttons set pressed_ and wait for the release, while the opacity slider and the
// controls start a drag in edit_. A press on empty ground changes nothing and keeps the selection.
bool Pages::EditorDown(Vec2 p, Vec2 screen) {
    shape_ = touch::ShapeOf(screen);
    const EditorLayout l = TouchEditorLayout(screen);
    if (l.done.Contains(p)) pressed_ = -2;
    else if (l.reset.Contains(p)) pressed_ = -3;
    else if (l.secondFire.Contains(p)) pressed_ = -4;
    else if (l.opacity.Contains(p)) {
        // The mode has to be set first, because EditorMove returns at once when it is None.
        edit_ = Edit::Opacity;
        EditorMove(p, screen);
    }
    // The bar takes every press inside it, so a control lying beneath it cannot be grabbed there.
    if (pressed_ != -1 || edit_ != Edit::None || l.bar.Contains(p)) return true;
    // Handles first (they stick out of their control), then the controls, the last listed on top.
    const auto controls = touch::EditableControls();
    // Pass 0 tries all the handles and pass 1 the bodies, so a handle wins even where it lies over
    // another control. Counting down gives the last drawn control the first chance.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = controls.size(); i-- > 0;) {
            const std::string_view name = controls[i].object;
            const auto place = settings_.touchLayout.Find(name, shape_, touchDefaults_);
            // The same test as in DrawEditor, so a control that is not drawn cannot be picked up.
            if (!place || !TouchControlShown(name)) continue;
            const UiRect rect = place->Rect(screen);
            if (!(pass == 0 ? ResizeHandle(rect, screen) : rect).Contains(p)) continue;
            selected_ = std::string(name);
            // The place, the offset from its centre and the distance to it are frozen here, and
            // every later move is worked out from them instead of from the move before. Rounding
            // therefore cannot build up during a drag.
            placeAtGrab_ = *place;
            grab_ = p - rect.center();
            // EditorMove divides by this; the floor of 1 pixel covers a grab right at the centre.
            grabDistance_ = std::max(glm::length(grab_), 1.0f);
            edit_ = pass == 0 ? Edit::Resize : Edit::Move;
            return true;
        }
    return true;
}

// Writes the dragged place into the layout at once, so the editor shows it live. changed_ waits
// for PointerUp, which raises it once per drag.
void Pages::EditorMove(Vec2 p, Vec2 screen) {
    if (edit_ == Edit::None) return;
    auto& places = settings_.touchLayout.For(shape_);
    if (edit_ == Edit::Opacity) {
        const auto place = settings_.touchLayout.Find(selected_, shape_, touchDefaults_);
        if (!place) return;
        const UiRect track = TouchEditorLayout(screen).opacity;
        const float t = std::clamp((p.x - track.x) / std::max(track.width, 1.0f), 0.0f, 1.0f);
        touch::ControlPlace changed = *place;
        changed.opacity = std::round((touch::ControlPlace::kMinOpacity + t * (1 - touch::ControlPlace::kMinOpacity)) * 100) / 100;
        places[selected_] = changed;
        return;
    }
    if (edit_ == Edit::Move) {
        // p - grab_ is where the centre belongs, so the control keeps its position under the
        // pointer instead of jumping to centre itself on it.
        places[selected_] = placeAtGrab_.MovedTo(p - grab_, screen);
        return;
    }
    // Resizing: the corner follows the pointer's distance from the centre, which stays put.
    const Vec2 centre = placeAtGrab_.Rect(screen).center();
    // The factor is the present distance over the one at the grab: taken hold of 50 pixels from
    // the centre and pulled to 75, the control becomes 1.5 times its size at the grab.
    places[selected_] = placeAtGrab_.Resized(glm::length(p - centre) / grabDistance_);
}

void Pages::DrawEditor(Renderer& r, Vec2 screen) {
    // Taken again on every draw, so turning or resizing the window switches the editor to the
    // places of the new shape.
    shape_ = touch::ShapeOf(screen);
    const EditorLayout l = TouchEditorLayout(screen);
    const float k = l.scale;
    r.Rect({0, 0, screen.x, screen.y}, {0, 0, 0, 0.35f});
    auto outline = [&](const UiRect& b, const Color& c, float t) {
        r.Rect({b.x, b.y, b.width, t}, c);
        r.Rect({b.x, b.y + b.height - t, b.width, t}, c);
        r.Rect({b.x, b.y, t, b.height}, c);
        r.Rect({b.x + b.width - t, b.y, t, b.height}, c);
    };
    for (const auto& c : touch::EditableControls()) {
        const auto place = settings_.touchLayout.Find(c.object, shape_, touchDefaults_);
        if (!place || !TouchControlShown(c.object)) continue;
        const UiRect rect = place->Rect(screen);
        const bool chosen = selected_ == c.object;
        // The fill previews the opacity but keeps a base of 0.25 so a faint control can still be
        // found: an opacity of 1 gives 0.75, and 0.5 gives 0.5.
        r.Rect(rect, {0.85f, 0.87f, 0.9f, 0.25f + 0.5f * place->opacity});
        outline(rect, chosen ? kAccent : kInk, chosen ? 3 * k : 1.5f * k);
        r.Label(std::string(c.caption), Px(16, k), rect, {0.05f, 0.05f, 0.08f, 1}, 4);
        r.Rect(ResizeHandle(rect, screen), chosen ? kAccent : kInk);
    }
    r.Rect(l.bar, kCard);
    std::string title = "Touch layout (" + std::string(touch::ShapeName(shape_)) + ")";
    // With nothing selected no name matches, and the title stays without a caption.
    for (const auto& c : touch::EditableControls())
        if (c.object == selected_) title += ": " + std::string(c.caption);
    r.Label(title, Px(20, k), l.title, kInk, 3);
    const auto place = settings_.touchLayout.Find(selected_, shape_, touchDefaults_);
    // Turns the stored opacity back into a position from 0 to 1, counting from kMinOpacity.
    // Without a selection the slider shows as full.
    const float t = place ? (place->opacity - touch::ControlPlace::kMinOpacity) / (1 - touch::ControlPlace::kMinOpacity) : 1;
    const UiRect track{l.opacity.x, l.opacity.y + l.opacity.height * 0.4f, l.opacity.width * 0.6f, l.opacity.height * 0.2f};
    r.Rect(track, kTrack);
    r.Rect({track.x, track.y, track.width * t, track.height}, kAccent);
    r.Label("Opacity " + Percent(place ? place->opacity : 1), Px(16, k),
            {track.x + track.width + 8 * k, l.opacity.y, l.opacity.width * 0.4f - 8 * k, l.opacity.height}, kInk, 3);
    auto button = [&](const UiRect& box, const std::string& text, bool pressed) {
        r.Rect(box, pressed ? kPressed : box.Contains(pointer_) ? kHover : kTrack);
        r.Label(text, Px(18, k), box, kInk, 4);
    };
    button(l.secondFire, std::string("Left fire: ") + OnOff(settings_.touchLayout.secondFire), pressed_ == -4);
    button(l.reset, "Reset", pressed_ == -3);
    button(l.done, "Done", pressed_ == -2);
    r.Label("Drag a control to move it, its corner to resize it", Px(18, k),
            {l.bar.x, l.bar.y - 40 * k, l.bar.width, 32 * k}, kInk, 4);
}

// The 4.0 is the time on screen in seconds, which Update counts down.
void Pages::Notice(const std::string& text) { notices_.push_back({text, 4.0}); }

// Takes the elapsed time off every notice first and then drops those at or below zero. The frame
// rate is just kept for Draw.
void Pages::Update(double realSeconds, double framesPerSecond) {
    fps_ = framesPerSecond;
    for (auto& n : notices_) n.left -= realSeconds;
    std::erase_if(notices_, [](const Shown& n) { return n.left <= 0; });
}

// Paints from back to front: the open page, then the notices, then the frame counter. The last two
// are drawn with no page open as well.
void Pages::Draw(Renderer& r, Vec2 screen) {
    const float k = ScaleFor(screen);
    auto button = [&](const UiRect& box, const std::string& text, bool pressed, int size) {
        r.Rect(box, pressed ? kPressed : box.Contains(pointer_) ? kHover : kTrack);
        r.Label(text, Px(static_cast<float>(size), k), box, kInk, 4);
    };
    if (open() && page_ == "touch") {
        DrawEditor(r, screen);
    } else if (open() && page_ == "controls") {
        r.Rect({0, 0, screen.x, screen.y}, kShade);
        const Layout l = ControlsLayout(screen);
        r.Rect(l.card, kCard);
        r.Label(listening() ? (listenPad_ ? "Press a controller button (Escape: keep it)" : "Press a key or mouse button (Escape: keep it)")
                            : "Controls: click an action, then press its new key or controller button",
                Px(listening() ? 26 : 24, k), l.title, listening() ? kWarn : kInk, 3);
        for (size_t i = 0; i < l.rows.size(); ++i) {
            const Row& row = l.rows[i];
            const auto keys = keymap_.KeysOf(row.caption), pad = keymap_.PadOf(row.caption);
            // An action with neither a key nor a controller button has its name in the warning
            // colour.
            const bool bare = keys.empty() && pad.empty();
            r.Label(row.caption, Px(16, k), row.label, bare ? kWarn : kDim, 3);
            // listening_ is -1 when nothing waits, which matches no row.
            const bool on = listening_ == static_cast<int>(i);
            r.Rect(row.control, on && !listenPad_ ? kPressed : row.control.Contains(pointer_) ? kHover : kTrack);
            r.Label(on && !listenPad_ ? "..." : keys.empty() ? "-" : Join(keys), Px(15, k), row.control, kInk, 4);
            r.Rect(row.pad, on && listenPad_ ? kPressed : row.pad.Contains(pointer_) ? kHover : kTrack);
            r.Label(on && listenPad_ ? "..." : pad.empty() ? "-" : Join(pad), Px(15, k), row.pad, kInk, 4);
        }
        button(l.reset, "Reset to defaults", pressed_ == -3, 20);
        button(l.close, "Close", pressed_ == -2, 22);
    } else if (open()) {
        r.Rect({0, 0, screen.x, screen.y}, kShade);
        const Layout l = SettingsLayout(screen, tab_);
        // The same table that SettingsLayout walked for tab_, so rows[i] is the setting behind
        // l.rows[i].
        const auto& rows = Tabs()[tab_].rows;
        r.Rect(l.card, kCard);
        r.Label("Settings", Px(34, k), l.title, kInk, 3);
        for (size_t i = 0; i < l.tabs.size(); ++i) {
            r.Rect(l.tabs[i], i == tab_ ? kAccent : l.tabs[i].Contains(pointer_) ? kHover : kTrack);
            r.Label(Tabs()[i].name, Px(20, k), l.tabs[i], kInk, 4);
        }
        for (size_t i = 0; i < l.rows.size(); ++i) {
            const Row& row = l.rows[i];
            const bool hover = row.control.Contains(pointer_) || row.label.Contains(pointer_);
            const std::string value = rows[i].text(settings_);
            r.Label(row.caption, Px(22, k), row.label, kInk, 3);
            if (row.kind == Kind::Slider) {
                // A stored value can lie outside the slider's range; clamped, the bar and the knob
                // stay on the track while the text still shows the real value.
                const float t = std::clamp(rows[i].get(settings_), 0.0f, 1.0f);
                const UiRect track = SliderTrack(row);
                r.Rect(track, hover ? kHover : kTrack);
                r.Rect({track.x, track.y, track.width * t, track.height}, kAccent);
                const float knob = row.control.height * 0.8f;
                // The knob is half as wide as it is high, and moving it left by a quarter of its
                // height centres it on the value. A control 36 high gets a knob of 14.4 x 28.8.
                r.Rect({track.x + track.width * t - knob * 0.25f, row.control.y + row.control.height * 0.1f, knob * 0.5f, knob},
                       dragging_ == static_cast<int>(i) ? kPressed : kInk);
                r.Label(value, Px(18, k),
                        {track.x + track.width + 12 * k, row.control.y, row.control.width * 0.3f + 40 * k, row.control.height}, kInk, 3);
            } else {
                const Color face = pressed_ == static_cast<int>(i) ? kPressed : hover ? kHover : kTrack;
                const UiRect box{row.control.x, row.control.y, row.control.width * 0.7f, row.control.height};
                r.Rect(box, face);
                // The lamp is chosen by comparing the shown text, so a Toggle row must take its
                // text from OnOff; any other wording would leave the lamp dim.
                if (row.kind == Kind::Toggle)
                    r.Rect({box.x + 4 * k, box.y + 4 * k, 8 * k, box.height - 8 * k}, value == "On" ? kAccent : kDim);
                r.Label(value, Px(20, k), box, kInk, 4);
            }
        }
        button(l.close, "Close", pressed_ == -2, 22);
    }
    // Notices stack at the bottom centre, newest on top.
    float y = 40 * k;
    // The list runs from oldest to newest and y climbs by 52 units each time, so the boxes sit at
    // 40, 92, 144 and so on. When the oldest expires the rest move down.
    for (const auto& n : notices_) {
        const UiRect box{screen.x * 0.5f - 360 * k, y, 720 * k, 44 * k};
        r.Rect(box, {0.1f, 0.1f, 0.12f, 0.9f});
        r.Label(n.text, Px(20, k), box, kInk, 4);
        y += 52 * k;
    }
    if (settings_.frameCounter) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f fps", fps_);
        // Top middle: the corners hold the menus' exit and back buttons and the HUD's readouts.
        const UiRect box{screen.x * 0.5f - 60 * k, screen.y - 36 * k, 120 * k, 30 * k};
        r.Rect(box, {0, 0, 0, 0.6f});
        r.Label(buf, Px(18, k), box, kInk, 4);
    }
}

}  // namespace desktop
