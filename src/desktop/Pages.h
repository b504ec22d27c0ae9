#pragma once
// The desktop's own pages over the game: the settings page (in tabs: general, aim, touch), the
// controls page (every action's key, mouse button and controller button, rebound by pressing the new
// one), the touch-layout editor (each on-screen control dragged to its place, resized by its corner,
// faded by a slider), short notices (a link that would not open) and the frame counter. A scene button opens a page by name
// through engine::FrontEndPage; an open page takes every pointer and Escape closes it.
#include <string>
#include <vector>

#include "desktop/Input.h"
#include "desktop/Settings.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/RectTransform.h"

namespace desktop {

class Renderer;

class Pages {
public:
    // keymap: the one in force, changed in place by the controls page; shipped: what its reset
    // button goes back to.
    Pages(Settings& settings, Keymap& keymap, Keymap shipped)
        : settings_(settings), keymap_(keymap), shipped_(std::move(shipped)) {}

    void Open(const std::string& page);  // "settings", "controls" or "touch"; anything else is logged and ignored
    void Close() {
        page_.clear();
        listening_ = -1;
    }
    const std::string& page() const { return page_; }
    bool open() const { return !page_.empty(); }

    // Pointer in bottom-left screen pixels. True when a page took it.
    bool PointerDown(engine::Vec2 p, engine::Vec2 screen);
    void PointerMove(engine::Vec2 p, engine::Vec2 screen);
    void PointerUp();
    // Escape: stops listening for a new binding, else closes the open page; true when it did either.
    bool Escape();

    // While the controls page waits for the new input of an action, the front end hands it the next
    // key, mouse button or controller button here instead of to the game. True when it was taken.
    bool listening() const { return listening_ >= 0; }
    bool listeningForPad() const { return listening_ >= 0 && listenPad_; }
    bool KeyPressed(SDL_Keycode key);
    bool MouseButtonPressed(int button);
    bool PadButtonPressed(SDL_GameControllerButton button);

    void Notice(const std::string& text);
    std::vector<std::string> notices() const {
        std::vector<std::string> out;
        for (const auto& n : notices_) out.push_back(n.text);
        return out;
    }
    void Update(double realSeconds, double framesPerSecond);
    void Draw(Renderer& r, engine::Vec2 screen);

    // True once after the player changed a setting (the front end applies and saves it).
    bool TakeChanged() {
        const bool c = changed_;
        changed_ = false;
        return c;
    }
    // True once after the player changed a binding (the front end saves the key map).
    bool TakeKeymapChanged() {
        const bool c = keymapChanged_;
        keymapChanged_ = false;
        return c;
    }

    // One line of a page: its caption and its control's rectangle; on the controls page `control`
    // is the key cell and `pad` the controller cell.
    enum class Kind { Slider, Toggle, Choice };
    struct Row {
        std::string caption;
        Kind kind;
        engine::UiRect label, control, pad;
    };
    struct Layout {
        engine::UiRect card, title, close, reset;
        std::vector<engine::UiRect> tabs;  // the settings page's tabs, in order
        std::vector<Row> rows;
        float scale = 1;
    };
    // Shared by drawing, clicking and tests. The settings page shows one tab at a time.
    static Layout SettingsLayout(engine::Vec2 screen, size_t tab = 0);
    static Layout ControlsLayout(engine::Vec2 screen);
    // A slider row's track: its left end is the lowest value, its right end the highest.
    static engine::UiRect SliderTrack(const Row& row);

    // The touch-layout editor: its bar along the top, and the handle at a control's corner that resizes it.
    struct EditorLayout {
        engine::UiRect bar, title, opacity, secondFire, reset, done;
        float scale = 1;
    };
    static EditorLayout TouchEditorLayout(engine::Vec2 screen);
    static engine::UiRect ResizeHandle(const engine::UiRect& control, engine::Vec2 screen);
    // The game's default places of the on-screen controls (the editor's start and its reset).
    void SetTouchDefaults(touch::TouchLayout defaults) { touchDefaults_ = std::move(defaults); }
    const touch::TouchLayout& touchDefaults() const { return touchDefaults_; }
    // Whether a control is on screen in the player's layout (the second fire button only when on).
    bool TouchControlShown(std::string_view object) const {
        return object != touch::kSecondFire || settings_.touchLayout.secondFire;
    }

    // The settings page's tabs and the controls page's actions, in the order shown.
    static std::vector<std::string> SettingsTabs();
    static const std::vector<std::string>& ControlActions();
    size_t tab() const { return tab_; }

    // The window sizes the page offers, in order.
    static const std::vector<std::pair<int, int>>& WindowSizes();

private:
    bool EditorDown(engine::Vec2 p, engine::Vec2 screen);
    void EditorMove(engine::Vec2 p, engine::Vec2 screen);
    void DrawEditor(Renderer& r, engine::Vec2 screen);
    void Bound(const std::string& action, const std::string& input, const std::string& takenFrom);

    Settings& settings_;
    Keymap& keymap_;
    Keymap shipped_;
    std::string page_;
    size_t tab_ = 0;
    int dragging_ = -1;  // settings row of the slider being dragged
    int pressed_ = -1;   // row pressed, -2 the close button, -3 the reset button, -10 - n tab n
    int listening_ = -1;  // controls row waiting for its new input
    bool listenPad_ = false;
    touch::TouchLayout touchDefaults_;
    // The editor's control under the pointer: moved by its body, resized by its corner handle.
    std::string selected_ = "FireButton";
    enum class Edit { None, Move, Resize, Opacity } edit_ = Edit::None;
    engine::Vec2 grab_{0, 0};
    float grabDistance_ = 1;
    touch::ControlPlace placeAtGrab_;
    touch::ScreenShape shape_ = touch::ScreenShape::Standard;
    engine::Vec2 pointer_{-1, -1};
    bool changed_ = false, keymapChanged_ = false;
    struct Shown {
        std::string text;
        double left;
    };
    std::vector<Shown> notices_;
    double fps_ = 0;
};

}  // namespace desktop
