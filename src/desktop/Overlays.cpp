/*
 * Puts two layers over the game: the simulated advert SDK's banners, cards and consent form, and
 * the touch controls. AdOverlay::Update copies the list of shown adverts and keeps their timers;
 * Escape, PointerDown and Draw then work from that state, and the last two share Layout, so clicks
 * land where things are drawn. TouchControls ties each pointer to one control in held_ until Up.
 * Stick axes go straight to TouchInput, while buttons go through the InputRouter's counted Hold
 * and Release.
 */
#include "desktop/Overlays.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "desktop/Input.h"
#include "desktop/Renderer.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Engine.h"
#include "platform/touch/Actions.h"
#include "platform/touch/TouchInput.h"

namespace desktop {

using engine::Color;
using engine::UiRect;
using engine::Vec2;

// ---- adverts ------------------------------------------------------------------------------------

AdOverlay::CardLayout AdOverlay::Layout(Vec2 screen) {
    CardLayout l;
    // The card is limited by width and by height. A 1280x720 screen gives min(1024, 864) = 864 by
    // 576, placed at (208, 72).
    const float w = std::min(screen.x * 0.8f, screen.y * 1.2f), h = screen.y * 0.8f;
    l.card = {(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
    const float c = std::max(32.0f, screen.y * 0.06f);
    l.close = {l.card.x + l.card.width - c - 10, l.card.y + l.card.height - c - 10, c, c};
    // The body ends 10 units below the close box, so a click on the X cannot also count as a click
    // on the advert. Here y grows upwards, which puts the close box at the top.
    l.body = {l.card.x + 20, l.card.y + 20, l.card.width - 40, l.card.height - c - 40};
    // The two answers take at most 36% of the card's width each and the gap 6%, so the pair fits
    // on any card.
    const float bw = std::min(l.card.width * 0.36f, 260.0f * screen.y / 720.0f), bh = std::max(40.0f, screen.y * 0.08f);
    const float gap = l.card.width * 0.06f;
    l.agree = {l.card.x + l.card.width * 0.5f + gap * 0.5f, l.card.y + l.card.height * 0.1f, bw, bh};
    l.notNow = {l.card.x + l.card.width * 0.5f - gap * 0.5f - bw, l.agree.y, bw, bh};
    return l;
}

UiRect AdOverlay::BannerRect(int widthDp, int heightDp, int position, Vec2 screen) {
    // Banner sizes are scaled to a screen 720 high: 320x50 stays as it is there and becomes
    // 640x100 on a screen 1440 high.
    const float k = screen.y / 720.0f;
    const float w = static_cast<float>(widthDp) * k, h = static_cast<float>(heightDp) * k;
    // Starts centred, and each position below changes just the axes it pins to an edge. A value
    // outside the list stays in the centre.
    float x = (screen.x - w) * 0.5f, y = (screen.y - h) * 0.5f;
    switch (static_cast<adsdk::AdPosition>(position)) {
        case adsdk::AdPosition::Top: y = screen.y - h; break;
        case adsdk::AdPosition::Bottom: y = 0; break;
        case adsdk::AdPosition::TopLeft: x = 0; y = screen.y - h; break;
        case adsdk::AdPosition::TopRight: x = screen.x - w; y = screen.y - h; break;
        case adsdk::AdPosition::BottomLeft: x = 0; y = 0; break;
        case adsdk::AdPosition::BottomRight: x = screen.x - w; y = 0; break;
        case adsdk::AdPosition::Center: break;
    }
    return {x, y, w, h};
}

// A rewarded advert stays shut in until its reward is paid; other kinds can be closed at once.
bool AdOverlay::Closable(const Shown& s) const { return !s.rewarded || s.paid; }

void AdOverlay::Update(double realSeconds) {
    const auto ads = adsdk::ShownAds();
    countdown_ = adsdk::CurrentSettings().countdown;
    std::map<int, Shown> next;
    // Rebuilds the map from the current list. An advert that is still shown keeps its age and paid
    // flag by id, and one that has gone is dropped with its timer.
    for (const auto& ad : ads) {
        auto it = shown_.find(ad.id);
        Shown s = it != shown_.end() ? it->second : Shown{};
        s.rewarded = ad.kind == adsdk::AdKind::Rewarded;
        next[ad.id] = s;
    }
    shown_ = std::move(next);
    // The newest entry in the list is on top, and 0 stands for no advert.
    top_ = ads.empty() ? 0 : ads.back().id;
    if (!top_) return;
    // Time counts for the top advert alone, so a card underneath waits with its countdown where it
    // was.
    Shown& s = shown_[top_];
    s.age += realSeconds;
    // The player has watched long enough: the network pays, then the card may be closed.
    if (s.rewarded && !s.paid && s.age >= countdown_) {
        // The paid flag keeps this to one call for each showing, however long the card then stays
        // open.
        adsdk::EarnReward();
        s.paid = true;
    }
}

// Banners do not block; they just take the clicks that land on them.
bool AdOverlay::blocking() const { return top_ != 0 || adsdk::ConsentFormShown(); }

// Returns true when the overlay used the key. The consent form comes first and is answered as by
// Not now. A rewarded card that is not yet paid uses up the key but stays open, so Escape does not
// reach the game behind it.
bool AdOverlay::Escape() {
    if (adsdk::ConsentFormShown()) {
        adsdk::AnswerConsentForm(adsdk::ConsentStatus::Obtained, false);
        return true;
    }
    if (!top_) return false;
    auto it = shown_.find(top_);
    if (it == shown_.end() || !Closable(it->second)) return true;
    adsdk::CloseShown();
    return true;
}

bool AdOverlay::PointerDown(Vec2 p, Vec2 screen) {
    const CardLayout l = Layout(screen);
    if (adsdk::ConsentFormShown()) {
        // Both buttons answer: the form does not come back until the player asks for it again from
        // the menu's privacy page.
        if (l.agree.Contains(p)) adsdk::AnswerConsentForm(adsdk::ConsentStatus::Obtained, true);
        else if (l.notNow.Contains(p)) adsdk::AnswerConsentForm(adsdk::ConsentStatus::Obtained, false);
        return true;
    }
    if (top_) {
        auto it = shown_.find(top_);
        // A click on the X before the reward is paid does nothing, but it is still taken.
        if (l.close.Contains(p)) {
            if (it != shown_.end() && Closable(it->second)) adsdk::CloseShown();
        } else if (l.body.Contains(p)) {
            adsdk::ClickShown();
        }
        return true;  // the card covers the game
    }
    // A click on a loaded banner is swallowed without opening the advert, so it does not press a
    // game button underneath.
    for (const auto& b : adsdk::LiveBanners())
        if (b.loaded && BannerRect(b.size.width, b.size.height, static_cast<int>(b.position), screen).Contains(p))
            return true;
    return false;
}

void AdOverlay::Draw(Renderer& r, Vec2 screen, Vec2 pointer) {
    const Color ink{0.1f, 0.1f, 0.12f, 1}, paper{0.96f, 0.95f, 0.9f, 1};
    for (const auto& b : adsdk::LiveBanners()) {
        if (!b.loaded) continue;
        const UiRect rect = BannerRect(b.size.width, b.size.height, static_cast<int>(b.position), screen);
        r.Rect(rect, {0.98f, 0.8f, 0.2f, 1});
        r.Rect({rect.x + 2, rect.y + 2, rect.width - 4, rect.height - 4}, {0.15f, 0.2f, 0.35f, 1});
        // The text is 35% of the banner's height, held between 10 and 28: a height of 50 gives 17,
        // and 90 gives 28. The wording depends on the unscaled height, so it does not change with
        // the screen.
        r.Label(b.size.height > 100 ? "Advert\n(big banner)" : "Advert", static_cast<int>(std::clamp(rect.height * 0.35f, 10.0f, 28.0f)),
                rect, paper, 4);
    }
    const CardLayout l = Layout(screen);
    const int big = static_cast<int>(std::max(18.0f, screen.y * 0.045f));
    const int small = static_cast<int>(std::max(14.0f, screen.y * 0.03f));
    // The form is drawn in place of an advert card, in the same order as PointerDown tests them.
    if (adsdk::ConsentFormShown()) {
        r.Rect({0, 0, screen.x, screen.y}, {0, 0, 0, 0.6f});
        r.Rect(l.card, paper);
        r.Label("Your privacy", big, {l.body.x, l.body.y + l.body.height * 0.65f, l.body.width, l.body.height * 0.25f}, ink, 4);
        r.Label("This game shows adverts. Agree to adverts chosen for you, or choose Not now for adverts that are "
                "not. You can change this any time on the menu's privacy page.",
                small, {l.body.x + 20, l.body.y + l.body.height * 0.3f, l.body.width - 40, l.body.height * 0.32f}, ink, 4);
        // The two answers weigh the same: one size, one colour, neither picked out.
        const Color answer{0.18f, 0.24f, 0.34f, 1};
        for (const auto& [rect, label] : {std::pair{l.agree, "Agree"}, std::pair{l.notNow, "Not now"}}) {
            r.Rect(rect, Renderer::ButtonColour(answer, rect.Contains(pointer) ? Renderer::ButtonState::Hovered
                                                                              : Renderer::ButtonState::Normal));
            r.Label(label, big, rect, paper, 4);
        }
        return;
    }
    if (!top_) return;
    const auto ads = adsdk::ShownAds();
    auto it = shown_.find(top_);
    // The SDK's list is read afresh and may have emptied since Update, so there may be no last
    // entry to take the kind from.
    if (it == shown_.end() || ads.empty()) return;
    const Shown& s = it->second;
    r.Rect({0, 0, screen.x, screen.y}, {0, 0, 0, 0.85f});
    r.Rect(l.card, {0.2f, 0.45f, 0.75f, 1});
    const char* kind = ads.back().kind == adsdk::AdKind::Rewarded   ? "Rewarded advert"
                       : ads.back().kind == adsdk::AdKind::AppOpen ? "App-open advert"
                                                                     : "Advert";
    r.Label(kind, big, {l.body.x, l.body.y + l.body.height * 0.55f, l.body.width, l.body.height * 0.3f}, paper, 4);
    std::string line = "Click the card to visit the advertiser";
    if (s.rewarded) {
        // Rounds up, so with a countdown of 5 and an age of 3.2 the card says 2, and 0 is not
        // shown while time remains. The max covers a frame that overshoots.
        const int left = static_cast<int>(std::ceil(std::max(0.0, countdown_ - s.age)));
        line = s.paid ? "Reward earned - close the advert to collect it" : "Reward in " + std::to_string(left) + " s";
    }
    r.Label(line, small, {l.body.x, l.body.y, l.body.width, l.body.height * 0.45f}, paper, 4);
    const bool closable = Closable(s);
    r.Rect(l.close, closable ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.5f, 0.5f, 0.55f, 1});
    r.Label("X", big, l.close, ink, 4);
}

// ---- on-screen controls -------------------------------------------------------------------------

std::vector<TouchControl> DefaultTouchControls() {
    // The order matters, because Down tries the list from its end. The first entry names a pair of
    // axes and the others a button action. Two entries share Fire, and the hold counting lets a
    // finger rest on each.
    return {
        {"joystick", "", "Joystick Move X", "Joystick Move Y"},
        {"RunButt", "Sprint", "", ""},
        {"FireButton", "Fire", "", ""},
        {"JumpButton", "Jump", "", ""},
        {"CrouchButton", "Crouch", "", ""},
        {"ZoomButton", "Zoom", "", ""},
        {"ReloadButton", "Reload", "", ""},
        {"grenadebutton", "Throw Grenade", "", ""},
        {"UseButton", "Use", "", ""},
        {"SwitchWeaponButton", "Select Next Weapon", "", ""},
        {"FireButton2", "Fire", "", ""},
    };
}

std::vector<TouchControl> ParseTouchControls(const nlohmann::json& touch, std::vector<std::string>* errors) {
    std::vector<TouchControl> out;
    // A valid object replaces the default list as a whole, so an empty one leaves no controls.
    // Anything else reports an error and gives the defaults.
    if (!touch.is_object()) {
        if (errors) errors->push_back("touch: expected an object of object name -> action");
        return DefaultTouchControls();
    }
    for (const auto& [name, v] : touch.items()) {
        TouchControl c;
        c.object = name;
        // The type is tested before get, which would throw on another type. "FireButton": "Fire"
        // makes a button, and an array of two axis names makes a stick. Other entries are reported
        // and skipped, and the rest still load.
        if (v.is_string() && touch::IsButtonAction(v.get<std::string>())) {
            c.action = v.get<std::string>();
        } else if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string() &&
                   touch::IsAxisAction(v[0].get<std::string>()) && touch::IsAxisAction(v[1].get<std::string>())) {
            c.axisX = v[0].get<std::string>();
            c.axisY = v[1].get<std::string>();
        } else {
            if (errors) errors->push_back("touch." + name + ": expected a button action or a pair of axis names");
            continue;
        }
        out.push_back(c);
    }
    return out;
}

Vec2 TouchControls::StickValue(const UiRect& rect, Vec2 p) {
    // At least 1, so a rectangle with no size cannot cause a division by zero.
    const Vec2 half{std::max(rect.width * 0.5f, 1.0f), std::max(rect.height * 0.5f, 1.0f)};
    Vec2 v = (p - rect.center()) / half;
    const float len = glm::length(v);
    // Keeps the push inside the unit circle. On a 200x200 stick a point 50 right of the centre
    // gives (0.5, 0), one 200 right gives (1, 0), and a corner gives about (0.71, 0.71).
    if (len > 1) v /= len;
    return v;
}

const TouchControl* TouchControls::Find(const std::string& name) const {
    for (const auto& c : controls_)
        if (c.object == name) return &c;
    return nullptr;
}

// The object is looked up by name on each call, so a control follows the scene as it changes. The
// rectangle is filled in when the result is true and left alone otherwise.
bool TouchControls::Live(const TouchControl& c, Vec2 screen, UiRect* rect) const {
    if (!engine::Engine::HasCurrent()) return false;
    engine::GameObject* g = engine::Engine::Current().Find(c.object, false);
    if (!g || !g->activeInHierarchy() || (hidden_ && hidden_(*g))) return false;
    if (rect) *rect = engine::LayoutRect(*g, screen);
    return true;
}

void TouchControls::Apply(const TouchControl& c, const UiRect& rect, Vec2 p) {
    if (!c.stick()) return;
    const Vec2 v = StickValue(rect, p);
    touch::TouchInput::SetAxis(c.axisX, v.x);
    touch::TouchInput::SetAxis(c.axisY, v.y);
}

bool TouchControls::Down(const std::string& pointer, Vec2 p, Vec2 screen) {
    // The last control in the list that holds the point wins, as later HUD objects sit on top.
    for (size_t i = controls_.size(); i-- > 0;) {
        const TouchControl& c = controls_[i];
        UiRect rect;
        if (!Live(c, screen, &rect) || !rect.Contains(p)) continue;
        // Lets go of what this pointer held before. Overwriting its entry instead would lose the
        // old control, and its action would stay held.
        Up(pointer);
        // Holds an index into controls_, so that list must keep its order while a pointer is down.
        held_[pointer] = {i, p};
        if (c.stick()) Apply(c, rect, p);
        else input_.Hold(c.action, "touch:" + pointer);
        return true;
    }
    return false;
}

// The pointer stays with the control it first touched, even when it slides outside. A stick then
// reads full push in that direction, and a button stays held.
void TouchControls::Move(const std::string& pointer, Vec2 p, Vec2 screen) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return;
    it->second.point = p;
    const TouchControl& c = controls_[it->second.control];
    UiRect rect;
    if (c.stick() && Live(c, screen, &rect)) Apply(c, rect, p);
}

void TouchControls::Up(const std::string& pointer) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return;
    const TouchControl& c = controls_[it->second.control];
    if (c.stick()) {
        // A stick has no counted release, so its axes are set back to 0 here; otherwise the last
        // push would go on.
        touch::TouchInput::SetAxis(c.axisX, 0);
        touch::TouchInput::SetAxis(c.axisY, 0);
    } else {
        input_.Release(c.action, "touch:" + pointer);
    }
    held_.erase(it);
}

void TouchControls::ReleaseAll() {
    while (!held_.empty()) Up(held_.begin()->first);
}

// Lets go of controls that vanished or were hidden under a finger, which would otherwise stay held
// until the finger lifts. The names are gathered first because Up erases from held_, which the
// loop is walking.
void TouchControls::Refresh(Vec2 screen) {
    std::vector<std::string> gone;
    for (const auto& [pointer, h] : held_)
        if (!Live(controls_[h.control], screen, nullptr)) gone.push_back(pointer);
    for (const auto& p : gone) Up(p);
}

void TouchControls::Draw(Renderer& r, Vec2 screen) {
    for (const auto& [pointer, h] : held_) {
        const TouchControl& c = controls_[h.control];
        UiRect rect;
        if (!c.stick() || !Live(c, screen, &rect)) continue;
        // The knob follows the finger inside the stick's ring.
        const Vec2 v = StickValue(rect, h.point);
        // The knob is 40% of the shorter side. On a 200x200 stick it is 80 wide and its centre
        // moves at most 100 from the middle, so at full push half of it passes the edge.
        const float knob = std::min(rect.width, rect.height) * 0.4f;
        const Vec2 at = rect.center() + v * Vec2(rect.width * 0.5f, rect.height * 0.5f);
        r.Sprite("sprite:joystick_knob", {at.x - knob * 0.5f, at.y - knob * 0.5f, knob, knob}, {1, 1, 1, 0.8f});
    }
}

}  // namespace desktop
