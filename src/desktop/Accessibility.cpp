/*
 * Works out how the player's accessibility settings change what is drawn, and turns played sounds
 * into short captions. The style functions keep no state: each reads the settings, fills its out
 * parameters and returns false when the element should stay as it is. Captions does keep state:
 * Update ages the lines, reads the audio journal from where it last stopped and hands each cue to
 * Say, while Draw and shown only read the lines. Update therefore has to run once per frame, with
 * the real time passed, for lines to appear and expire.
 */
#include "desktop/Accessibility.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/ui/Image.h"
#include "platform/kit/NpcHealth.h"

namespace desktop {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// Colours each kind of colour blindness tells apart from the world behind and from each other: the
// enemies' and the hit's, and the health bar's.
struct Palette {
    Color enemy, health;
};
// Off yields default colours that stand for nothing, so both callers test for Off before they ask
// for a palette.
Palette PaletteFor(ColourBlind mode) {
    switch (mode) {
        case ColourBlind::Protanopia: return {{1.0f, 0.76f, 0.04f, 1}, {0.05f, 0.48f, 0.86f, 1}};
        case ColourBlind::Deuteranopia: return {{1.0f, 0.69f, 0.0f, 1}, {0.39f, 0.56f, 1.0f, 1}};
        case ColourBlind::Tritanopia: return {{1.0f, 0.12f, 0.36f, 1}, {0.95f, 0.52f, 0.13f, 1}};
        case ColourBlind::Off: break;
    }
    return {};
}

}  // namespace

// The HUD's arrows over the enemies, named after their enemy: known by their picture.
bool IsEnemyMarker(const engine::GameObject& g) {
    const auto* img = g.GetComponent<engine::Image>();
    return img && img->sprite.name == "sprite:enemy_marker";
}

// Gives borrowed pointers to meshes the scene owns, so gather them anew rather than keep them. A
// character without an "Arrow" child, or whose arrow has no mesh, is passed over, and without a
// running engine the list is empty.
std::vector<const engine::MeshRenderer*> EnemyWorldMarkers() {
    std::vector<const engine::MeshRenderer*> out;
    if (!engine::Engine::HasCurrent()) return out;
    std::vector<kit::NpcHealth*> characters;
    engine::Engine::Current().FindAll(characters);
    for (const kit::NpcHealth* h : characters)
        if (const engine::GameObject* arrow = h->gameObject().Find("Arrow"))
            if (const auto* mesh = arrow->GetComponent<engine::MeshRenderer>()) out.push_back(mesh);
    return out;
}

// With the mode off, colour and rim are left untouched, so the caller must not read them after
// false.
bool WorldMarkerStyle(const Settings& s, Color& colour, Color& rim) {
    if (s.colourBlind == ColourBlind::Off) return false;
    colour = PaletteFor(s.colourBlind).enemy;
    rim = {0, 0, 0, 1};
    return true;
}

namespace {

// Climbs to the topmost ancestor and tests only that one's name. The climb starts at the parent,
// so a root object counts as outside the HUD even when it is called "HUD" itself.
bool UnderHud(const engine::GameObject& g) {
    for (const engine::GameObject* p = g.parent(); p; p = p->parent())
        if (!p->parent()) return p->name() == "HUD";
    return false;
}

}  // namespace

// Writes only the fields a setting touches; the rest of out keeps what the caller put there. The
// blocks are independent, so one element can collect a recolour, an alpha cap and a text scale
// together.
bool AccessibilityStyle(const engine::GameObject& g, const Settings& s, Renderer::ElementStyle& out) {
    bool styled = false;
    const std::string& name = g.name();
    if (s.colourBlind != ColourBlind::Off) {
        const Palette p = PaletteFor(s.colourBlind);
        if (IsEnemyMarker(g) || name == "hitmarkerUiObj") {
            out.recolour = out.outline = true;
            out.colour = p.enemy;
            out.outlineColour = {0, 0, 0, 0.9f};
            styled = true;
        } else if (name == "Healthbar") {
            out.recolour = out.outline = true;
            out.colour = p.health;
            out.outlineColour = {1, 1, 1, 0.9f};
            styled = true;
        }
    }
    if (s.reducedFlashes && (name == "painFadeObj" || name == "HealthImage")) {
        out.alphaCap = 0.15f;
        styled = true;
    }
    float text = s.textSize;
    // The two scales multiply under the HUD: text size 1.25 with HUD scale 1.2 gives 1.5. Outside
    // it only the text size counts.
    if (s.hudScale != 1 && UnderHud(g)) text *= s.hudScale;
    if (text != 1) {
        out.textScale = text;
        styled = true;
    }
    return styled;
}

std::string Captions::Direction(const Vec3& eye, const Vec3& forward, const Vec3& source) {
    const Vec3 to = source - eye;
    const Vec2 flatTo(to.x, to.z), flatAhead(forward.x, forward.z);
    // Leaves before normalising a vector of almost no length, which has no usable direction: the
    // source is right above, below or beside the listener, or the view points straight up or down.
    if (glm::length(flatTo) < 1.5f || glm::length(flatAhead) < 1e-4f) return "near";
    const Vec2 a = glm::normalize(flatAhead), t = glm::normalize(flatTo);
    // The engine's world is left-handed with y up: seen from above, right of ahead is clockwise.
    const float side = a.y * t.x - a.x * t.y, front = glm::dot(a, t);
    // Looking along +z (a = 0, 1) at a source on +x (t = 1, 0) gives side 1 and front 0, so the
    // angle is 90 degrees and the answer "right".
    const float angle = glm::degrees(std::atan2(side, front));
    if (std::fabs(angle) <= 40) return "ahead";
    if (std::fabs(angle) >= 140) return "behind";
    return angle > 0 ? "right" : "left";
}

// The whole text is the key, direction included: "Footsteps, left" and "Footsteps, right" are two
// lines. A refreshed line keeps its place, so with more than four lines the one first added goes,
// however lately it was refreshed.
void Captions::Say(const std::string& text) {
    // The same cue from the same way again refreshes its line instead of stacking another.
    for (auto& l : lines_)
        if (l.text == text) {
            l.left = 2.5;
            return;
        }
    lines_.push_back({text, 2.5});
    if (lines_.size() > 4) lines_.erase(lines_.begin());
}

void Captions::Update(double realSeconds, bool on) {
    for (auto& l : lines_) l.left -= realSeconds;
    std::erase_if(lines_, [](const Line& l) { return l.left <= 0; });
    // Sounds from before the captions were switched on are not told afterwards.
    const auto plays = engine::AudioJournal::Since(seen_);
    if (!plays.empty()) seen_ = plays.back().seq;
    if (!on) {
        lines_.clear();
        beeping_.clear();
        return;
    }
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vec3 eye = cam->transform().position(), ahead = cam->transform().forward();
    auto way = [&](const Vec3& at) { return Direction(eye, ahead, at); };
    auto near = [&](const Vec3& at, float range) { return glm::length(at - eye) <= range; };
    for (const auto& p : plays) {
        if (p.kind == engine::AudioPlay::Kind::Stop) {
            // Stops are handled before the muted test, so a muted stop still ends the repeats for
            // its voice.
            beeping_.erase(p.voice);
            continue;
        }
        if (p.muted) continue;
        const std::string& c = p.clip;
        if (c == "clip:kit_npc_shot") Say("Enemy fire, " + way(p.position));
        else if (c.rfind("clip:step_", 0) == 0 && !near(p.position, 1.5f) && near(p.position, 15)) Say("Footsteps, " + way(p.position));
        else if (c == "clip:health_warning") Say("Low health");
        else if ((c == "clip:kit_explosion") && near(p.position, 25)) Say("Grenade blast, " + way(p.position));
        else if (c == "clip:grenade_land" && near(p.position, 15)) Say("Grenade, " + way(p.position));
        else if (c == "clip:bomb_beep") {
            Say("Bomb beeping, " + way(p.position));
            // Only a looping beep is remembered for the repeats below; a single one gets just its
            // one caption.
            if (p.loop) beeping_[p.voice] = p.position;
            beepAgain_ = 3;
        }
    }
    // A bomb beeps on: its caption comes back every few seconds while it does.
    if (!beeping_.empty() && (beepAgain_ -= realSeconds) <= 0) {
        // The countdown runs only while a voice is in beeping_. A line lasts 2.5 seconds and
        // returns after 3, so it blinks off briefly between repeats.
        beepAgain_ = 3;
        // With several bombs the lowest voice number speaks for all. The position is the one
        // stored at the play, but the direction is worked out from where the camera is now.
        Say("Bomb beeping, " + way(beeping_.begin()->second));
    }
}

std::vector<std::string> Captions::shown() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

void Captions::Draw(Renderer& r, Vec2 screen, float textSize) const {
    // Sizes are meant for 1280 by 720 and follow the tighter side: 1920 by 1080 gives k = 1.5 and,
    // at text size 1, boxes of 630 by 54.
    const float k = std::max(0.35f, std::min(screen.x / 1280.0f, screen.y / 720.0f));
    const float h = 36 * k * textSize, w = 420 * k * textSize;
    // Bottom left of the middle, clear of the fire buttons and the stick.
    float y = screen.y * 0.30f;
    // Runs from newest to oldest, so the latest caption always has the same spot and older ones
    // are pushed along.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        const engine::UiRect box{(screen.x - w) * 0.5f, y, w, h};
        r.Rect(box, {0, 0, 0, 0.72f});
        r.Label(it->text, std::max(10, static_cast<int>(std::lround(21 * k * textSize))), box, {1, 1, 0.85f, 1}, 4);
        y += h + 6 * k;
    }
}

void DrawSubtitle(Renderer& r, Vec2 screen, const std::string& text, float textSize) {
    if (text.empty()) return;
    const float k = std::max(0.35f, std::min(screen.x / 1280.0f, screen.y / 720.0f));
    const float h = 52 * k * textSize;
    // Only the band's height follows the text size; its width stays at 80 percent of the screen.
    const engine::UiRect band{screen.x * 0.1f, 16 * k, screen.x * 0.8f, h};
    r.Rect(band, {0, 0, 0, 0.8f});
    r.Label(text, std::max(12, static_cast<int>(std::lround(28 * k * textSize))), band, {1, 1, 1, 1}, 4);
}

}  // namespace desktop
