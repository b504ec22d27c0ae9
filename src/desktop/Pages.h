#pragma once
// The desktop's own pages over the game: the settings page (mouse, sound, window, on-screen
// controls), the controls page (the key map), short notices (a link that would not open) and the
// frame counter. A scene button opens a page by name through engine::FrontEndPage; an open page takes
// every pointer and Escape closes it.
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
    Pages(Settings& settings, const Keymap& keymap) : settings_(settings), keymap_(keymap) {}

    void Open(const std::string& page);  // "settings" or "controls"; anything else is logged and ignored
    void Close() { page_.clear(); }
    const std::string& page() const { return page_; }
    bool open() const { return !page_.empty(); }

    // Pointer in bottom-left screen pixels. True when a page took it.
    bool PointerDown(engine::Vec2 p, engine::Vec2 screen);
    void PointerMove(engine::Vec2 p, engine::Vec2 screen);
    void PointerUp();
    // Escape: closes the open page; true when there was one.
    bool Escape();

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

    // One line of the settings page: its caption and its control's rectangle.
    enum class Kind { Slider, Toggle, Choice };
    struct Row {
        std::string caption;
        Kind kind;
        engine::UiRect label, control;
    };
    struct Layout {
        engine::UiRect card, title, close;
        std::vector<Row> rows;
        float scale = 1;
    };
    // Shared by drawing, clicking and tests.
    static Layout SettingsLayout(engine::Vec2 screen);
    static Layout ControlsLayout(engine::Vec2 screen, size_t lines);
    // A slider row's track: its left end is the lowest value, its right end the highest.
    static engine::UiRect SliderTrack(const Row& row);

    // The window sizes the page offers, in order.
    static const std::vector<std::pair<int, int>>& WindowSizes();

private:
    void SetSlider(size_t row, float t);  // t 0..1 along the slider
    void Activate(size_t row);            // a toggle flips, a choice moves on
    std::string ValueText(size_t row) const;
    float SliderValue(size_t row) const;  // 0..1

    Settings& settings_;
    const Keymap& keymap_;
    std::string page_;
    int dragging_ = -1;  // settings row of the slider being dragged
    int pressed_ = -1;   // row pressed, -2 the close button
    engine::Vec2 pointer_{-1, -1};
    bool changed_ = false;
    struct Shown {
        std::string text;
        double left;
    };
    std::vector<Shown> notices_;
    double fps_ = 0;
};

}  // namespace desktop
