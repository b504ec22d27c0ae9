/*
 * Presses the scene's own buttons on behalf of the Escape key, a lost window focus and a game
 * controller. Everything rests on one test: a button counts when a click at the centre of its
 * layout rectangle would land on that same button, so a panel drawn over it takes it out of play.
 * Whatever is chosen goes to UiEvents::QueueClick. Escape tries the topmost back button, then
 * pause, then root. PadMenu keeps a highlight among the reachable buttons and stands aside while
 * the pause button is itself reachable.
 */
#include "desktop/MenuNavigation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"

namespace desktop {

using engine::Button;
using engine::GameObject;
using engine::Vec2;

namespace {

// Every live object of that name in the loaded scenes.
std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    // An empty name matches nothing, so a map with a blank pause or root simply skips that step.
    if (!engine::Engine::HasCurrent() || name.empty()) return out;
    engine::Engine::Current().ForEachObject([&](GameObject& g) {
        if (g.name() == name && g.activeInHierarchy() && !g.pendingDestroy()) out.push_back(&g);
    });
    return out;
}

// The hit test asks about one point. A button whose centre is covered is out of reach even if its
// edge still shows, and the pointer comparison rejects a different button found at that point.
Button* Reachable(GameObject& g, Vec2 screen, const engine::UiHidden& hidden) {
    Button* own = g.GetComponent<Button>();
    if (!own || !own->IsClickable() || !g.GetComponent<engine::RectTransform>()) return nullptr;
    const Vec2 centre = engine::LayoutRect(g, screen).center();
    return engine::UiEvents::ButtonAt(centre, screen, hidden) == own ? own : nullptr;
}

}  // namespace

// Several live objects may share a name; the first of them that passes the test is returned.
Button* ReachableButton(const std::string& name, Vec2 screen, const engine::UiHidden& hidden) {
    for (GameObject* g : Named(name))
        if (Button* b = Reachable(*g, screen, hidden)) return b;
    return nullptr;
}

std::string Escape(const EscapeMap& map, Vec2 screen, const engine::UiHidden& hidden) {
    if (!engine::Engine::HasCurrent()) return {};
    // The topmost back button: the one drawn last of those reachable.
    Button* best = nullptr;
    std::string bestName;
    const auto list = engine::UiEvents::DrawList(screen, hidden);
    for (const std::string& name : map.back) {
        for (GameObject* g : Named(name)) {
            Button* b = Reachable(*g, screen, hidden);
            if (!b) continue;
            if (!best) {
                best = b, bestName = name;
                continue;
            }
            // Later in the draw list is nearer the player.
            int at = -1, bestAt = -1;
            // Each entry is walked up through its parents, so a button takes the index of the last
            // entry drawn by itself or by a descendant. A button at entry 4 with its label at
            // entry 5 gets 5 and loses to one whose last entry is 12.
            for (size_t i = 0; i < list.size(); ++i) {
                for (GameObject* o = list[i].object; o; o = o->parent()) {
                    if (o == g) at = static_cast<int>(i);
                    if (o == &best->gameObject()) bestAt = static_cast<int>(i);
                }
            }
            if (at > bestAt) best = b, bestName = name;
        }
    }
    // Pause is tried before root, and both wait until no back button is reachable, so an open
    // panel is left before anything else happens.
    if (!best) {
        for (const std::string* name : {&map.pause, &map.root}) {
            if ((best = ReachableButton(*name, screen, hidden))) {
                bestName = *name;
                break;
            }
        }
    }
    if (!best) return {};
    engine::UiEvents::QueueClick(*best);
    return bestName;
}

// When a panel already covers the pause button this returns false and queues nothing.
bool PauseForFocusLoss(const EscapeMap& map, Vec2 screen, const engine::UiHidden& hidden) {
    Button* b = ReachableButton(map.pause, screen, hidden);
    if (!b) return false;
    engine::UiEvents::QueueClick(*b);
    return true;
}

namespace {

// Every button a click could reach now, in draw order.
std::vector<GameObject*> ReachableButtons(Vec2 screen, const engine::UiHidden& hidden) {
    std::vector<GameObject*> out;
    for (const auto& e : engine::UiEvents::DrawList(screen, hidden)) {
        if (!e.object->GetComponent<Button>()) continue;
        // Keeps one entry per object, so Move does not weigh the same button twice.
        if (std::find(out.begin(), out.end(), e.object) != out.end()) continue;
        if (Reachable(*e.object, screen, hidden)) out.push_back(e.object);
    }
    return out;
}

}  // namespace

bool PadMenu::active(Vec2 screen, const engine::UiHidden& hidden) const {
    // A level that is being played keeps the controller; anything over it (pause, win, fail
    // panels) shields its pause button and hands the controller to the panel.
    return !ReachableButton(map_.pause, screen, hidden) && !ReachableButtons(screen, hidden).empty();
}

// A highlight stays put while its button is reachable. Otherwise it falls to the first reachable
// button in draw order, or to null when there is none. Nothing happens before Move has shown a
// highlight.
void PadMenu::Refresh(Vec2 screen, const engine::UiHidden& hidden) {
    if (!shown_) return;
    GameObject* g = focus_.get();
    if (g && Reachable(*g, screen, hidden)) return;
    const auto all = ReachableButtons(screen, hidden);
    focus_ = all.empty() ? nullptr : all.front();
}

void PadMenu::Move(Vec2 dir, Vec2 screen, const engine::UiHidden& hidden) {
    const auto all = ReachableButtons(screen, hidden);
    if (all.empty()) return;
    GameObject* from = focus_.get();
    if (!shown_ || !from || std::find(all.begin(), all.end(), from) == all.end()) {
        // The first move only shows where the highlight is.
        focus_ = all.front();
        shown_ = true;
        return;
    }
    const Vec2 c = engine::LayoutRect(*from, screen).center();
    GameObject* best = nullptr;
    float bestScore = 0;
    for (GameObject* g : all) {
        if (g == from) continue;
        const Vec2 d = engine::LayoutRect(*g, screen).center() - c;
        const float along = d.x * dir.x + d.y * dir.y;
        // Skips buttons behind the highlight, or level with it to within one unit.
        if (along <= 1) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats off to the side.
        const float score = along + across * 2;
        if (!best || score < bestScore) best = g, bestScore = score;
    }
    if (best) focus_ = best;
}

bool PadMenu::Button(SDL_GameControllerButton button, bool down, Vec2 screen, const engine::UiHidden& hidden) {
    if (!active(screen, hidden)) return false;
    // Releases are taken as well as presses, so while a panel is up the caller is told that both
    // were used.
    if (!down) return true;
    switch (button) {
        // Up is +1 because layout y grows upwards, unlike the stick's.
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Move({0, 1}, screen, hidden); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Move({0, -1}, screen, hidden); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Move({-1, 0}, screen, hidden); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Move({1, 0}, screen, hidden); return true;
        case SDL_CONTROLLER_BUTTON_A: {
            Refresh(screen, hidden);
            GameObject* g = focus_.get();
            // With no highlight on screen the first press of A just shows one, and a second press
            // clicks it. The zero direction does no harm, as Move returns before it scores
            // anything.
            if (!shown_ || !g) {
                Move({0, 0}, screen, hidden);
                return true;
            }
            if (engine::Button* b = Reachable(*g, screen, hidden)) engine::UiEvents::QueueClick(*b);
            return true;
        }
        case SDL_CONTROLLER_BUTTON_B: Escape(map_, screen, hidden); return true;
        default: return true;  // no game actions while a panel is up
    }
}

bool PadMenu::Axis(SDL_GameControllerAxis axis, int value, Vec2 screen, const engine::UiHidden& hidden) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
    if (!active(screen, hidden)) {
        // Forgetting the direction here makes a stick still held when a panel opens count as a new
        // push.
        stickX_ = stickY_ = 0;
        return false;
    }
    // A push past half way moves once; the stick must come back before it moves again.
    const int dir = value > 16000 ? 1 : value < -16000 ? -1 : 0;
    // Each axis remembers its own direction. Readings of 20000, 25000, 9000 and 20000 move on the
    // first and the last: the second repeats direction 1, and 9000 gives 0, which arms the stick
    // again. A swing straight to -20000 also moves.
    int& last = axis == SDL_CONTROLLER_AXIS_LEFTX ? stickX_ : stickY_;
    if (dir != 0 && dir != last) {
        // SDL's stick y grows downwards.
        Move(axis == SDL_CONTROLLER_AXIS_LEFTX ? Vec2(static_cast<float>(dir), 0) : Vec2(0, static_cast<float>(-dir)), screen,
             hidden);
    }
    last = dir;
    return true;
}

}  // namespace desktop
