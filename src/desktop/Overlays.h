#pragma once
// What the desktop draws over the game's own canvases: the simulated network's adverts (full-screen
// cards, banners, the consent form) and the knobs of the on-screen controls. Both take the pointer
// before the game's buttons do.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiEvents.h"

namespace desktop {

class Renderer;
class InputRouter;

// A full-screen advert is a card over the game with a close control; a rewarded one counts down
// (the network's "countdown" setting) and then pays before it can be closed. Banners sit at their
// corner in their size, scaled to the screen as density-independent pixels of a 720-pixel-high phone.
class AdOverlay {
public:
    // Time of the game's frame (seconds); the countdown runs on it.
    void Update(double realSeconds);
    // pointer: the mouse, for the hover look of the card's buttons.
    void Draw(Renderer& r, engine::Vec2 screen, engine::Vec2 pointer = {-1, -1});
    // True when the pointer landed on an advert (the game sees nothing of it then).
    bool PointerDown(engine::Vec2 p, engine::Vec2 screen);
    // Escape on a closable card closes it; on the consent form it is "Not now".
    bool Escape();
    bool blocking() const;  // a card or a consent form covers the game

    // Layout of the card and its controls, shared by drawing and clicking.
    struct CardLayout {
        engine::UiRect card, close, body;
        engine::UiRect agree, notNow;  // the consent form's two answers
    };
    static CardLayout Layout(engine::Vec2 screen);
    static engine::UiRect BannerRect(int widthDp, int heightDp, int position, engine::Vec2 screen);

private:
    struct Shown {
        double age = 0;
        bool rewarded = false;
        bool paid = false;
    };
    bool Closable(const Shown& s) const;
    std::map<int, Shown> shown_;  // by advert id
    int top_ = 0;                 // id of the card on top, 0: none
    double countdown_ = 5;
};

// On-screen controls: scene objects named in the key map's "touch" list drive action names while a
// pointer holds them. A stick object gives two axes from the pointer's offset from its centre; a
// button object holds its action. Hidden objects (the level hides the joystick on some levels) do
// nothing.
struct TouchControl {
    std::string object;      // object name in the loaded scenes
    std::string action;      // button action, or
    std::string axisX, axisY;  // stick axes
    bool stick() const { return !axisX.empty(); }
};

std::vector<TouchControl> DefaultTouchControls();
// Entries from the key map's "touch" object (name -> action, or name -> [axisX, axisY]).
std::vector<TouchControl> ParseTouchControls(const nlohmann::json& touch, std::vector<std::string>* errors);

class TouchControls {
public:
    TouchControls(std::vector<TouchControl> controls, InputRouter& input)
        : controls_(std::move(controls)), input_(input) {}

    // A pointer (the mouse, a finger) went down at a bottom-left screen point: true when a control took it.
    bool Down(const std::string& pointer, engine::Vec2 p, engine::Vec2 screen);
    void Move(const std::string& pointer, engine::Vec2 p, engine::Vec2 screen);
    void Up(const std::string& pointer);
    void ReleaseAll();
    // Lets go of controls whose object was hidden or unloaded while held.
    void Refresh(engine::Vec2 screen);
    void Draw(Renderer& r, engine::Vec2 screen);
    // Objects the front end leaves out (a control the player's layout switched off) take no touch.
    void SetHidden(engine::UiHidden hidden) { hidden_ = std::move(hidden); }

    // The stick's axes for a point: the offset from the centre over the half size, at most 1 long.
    static engine::Vec2 StickValue(const engine::UiRect& rect, engine::Vec2 p);

private:
    struct Held {
        size_t control;
        engine::Vec2 point;
    };
    const TouchControl* Find(const std::string& name) const;
    bool Live(const TouchControl& c, engine::Vec2 screen, engine::UiRect* rect) const;
    void Apply(const TouchControl& c, const engine::UiRect& rect, engine::Vec2 p);

    std::vector<TouchControl> controls_;
    InputRouter& input_;
    std::map<std::string, Held> held_;  // by pointer
    engine::UiHidden hidden_;
};

}  // namespace desktop
