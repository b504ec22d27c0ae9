#pragma once
// What Escape and the controller's start button do, as a desktop player expects: the panel on top
// closes through its own back, close or resume button; in a level with nothing open, the HUD's pause
// button is pressed, so the level's pause panel opens; on the menu's main panel, the exit question
// opens. Everything goes through the scene's own buttons, by name, and only when the player could
// click them where they are (a panel on top shields what lies beneath).
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/engine/Ref.h"

#include "platform/engine/Math.h"
#include "platform/engine/ui/UiEvents.h"

namespace engine {
class Button;
class GameObject;
}

namespace desktop {

struct EscapeMap {
    // Buttons that leave the panel they sit on, in no particular order: the topmost reachable one wins.
    std::vector<std::string> back{"ResumeButtonFunc", "Settings_Close",  "Policy_BackButt",
                                  "Policyone_Close",  "Exit_BackButt",   "Level_BackButt",
                                  "Chapter_BackButt", "Weapons_Back",    "CloseInsufficientPanel",
                                  "CloseFreeRewardPanel"};
    std::string pause = "PauseButton";  // a level's pause button
    std::string root = "Exit_Func";     // nothing else to leave: ask whether to quit
};

// The live button of that name that a click at its centre would reach now, or null.
engine::Button* ReachableButton(const std::string& name, engine::Vec2 screen, const engine::UiHidden& hidden);

// Escape: queues the click that leaves the top panel, pauses or asks to quit. Returns the button's
// name, empty when nothing applied.
std::string Escape(const EscapeMap& map, engine::Vec2 screen, const engine::UiHidden& hidden);

// The window lost the focus: a running level pauses through its pause button. True when it did.
bool PauseForFocusLoss(const EscapeMap& map, engine::Vec2 screen, const engine::UiHidden& hidden);

// A controller in the menus and on panels: the d-pad or the left stick moves a highlight between the
// buttons a player could click, A clicks the highlighted one and B goes back as Escape does. In a
// running level (its pause button reachable) the controller plays instead and this does nothing.
class PadMenu {
public:
    explicit PadMenu(const EscapeMap& map) : map_(map) {}
    // True when the menu took the event.
    bool Button(SDL_GameControllerButton button, bool down, engine::Vec2 screen, const engine::UiHidden& hidden);
    bool Axis(SDL_GameControllerAxis axis, int value, engine::Vec2 screen, const engine::UiHidden& hidden);
    // Each frame: drops a highlight whose button has gone.
    void Refresh(engine::Vec2 screen, const engine::UiHidden& hidden);
    // The highlighted button's object while the controller is in use, else null.
    engine::GameObject* focused() const { return shown_ ? focus_.get() : nullptr; }
    bool active(engine::Vec2 screen, const engine::UiHidden& hidden) const;

private:
    void Move(engine::Vec2 direction, engine::Vec2 screen, const engine::UiHidden& hidden);
    const EscapeMap& map_;
    engine::Ref<engine::GameObject> focus_;
    bool shown_ = false;
    int stickX_ = 0, stickY_ = 0;  // the stick's last direction, so a held stick moves once
};

}  // namespace desktop
