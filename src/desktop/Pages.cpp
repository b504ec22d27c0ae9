#include "desktop/Pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/Renderer.h"
#include "platform/engine/Log.h"

namespace desktop {

using engine::Color;
using engine::UiRect;
using engine::Vec2;

namespace {

enum RowId { kSensitivity, kInvert, kMaster, kMusic, kEffects, kFullscreen, kWindowSize, kVsync, kTouch, kCounter, kDifficulty, kRows };

const char* const kCaptions[kRows] = {"Mouse sensitivity", "Invert mouse Y", "Master volume",   "Music volume",
                                      "Effects volume",    "Full screen",    "Window size",     "Vertical sync",
                                      "On-screen controls", "Frame counter",  "Difficulty"};
const Pages::Kind kKinds[kRows] = {Pages::Kind::Slider, Pages::Kind::Toggle, Pages::Kind::Slider, Pages::Kind::Slider,
                                   Pages::Kind::Slider, Pages::Kind::Toggle, Pages::Kind::Choice, Pages::Kind::Toggle,
                                   Pages::Kind::Choice, Pages::Kind::Toggle, Pages::Kind::Choice};

// The desktop's panel colours: dark ink on a light card, one accent; contrast well above 4.5:1.
const Color kShade{0, 0, 0, 0.65f}, kCard{0.13f, 0.15f, 0.19f, 0.97f}, kInk{0.95f, 0.95f, 0.93f, 1},
    kDim{0.72f, 0.74f, 0.78f, 1}, kAccent{0.2f, 0.55f, 0.95f, 1}, kTrack{0.32f, 0.35f, 0.42f, 1},
    kHover{0.26f, 0.29f, 0.36f, 1}, kPressed{0.1f, 0.4f, 0.75f, 1};

// Pages are laid out for 1280 x 720 and scaled by the shorter side, so they fit any window.
float ScaleFor(Vec2 screen) { return std::max(0.35f, std::min(screen.x / 1280.0f, screen.y / 720.0f)); }

Pages::Layout Card(Vec2 screen, float heightAt720, size_t rows, float rowHeight) {
    Pages::Layout l;
    const float k = ScaleFor(screen);
    l.scale = k;
    const float w = (rows == 0 ? 1040 : 760) * k, h = heightAt720 * k;
    l.card = {(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
    l.title = {l.card.x + 24 * k, l.card.y + h - 64 * k, w - 48 * k, 48 * k};
    l.close = {l.card.x + w - 160 * k, l.card.y + 18 * k, 136 * k, 44 * k};
    const float top = l.title.y - 8 * k;
    for (size_t i = 0; i < rows; ++i) {
        const float y = top - static_cast<float>(i + 1) * rowHeight * k;
        Pages::Row r;
        r.label = {l.card.x + 32 * k, y, 330 * k, rowHeight * k};
        r.control = {l.card.x + 380 * k, y + 6 * k, 340 * k, (rowHeight - 12) * k};
        l.rows.push_back(r);
    }
    return l;
}

int Px(float size, float k) { return std::max(8, static_cast<int>(std::lround(size * k))); }

}  // namespace

const std::vector<std::pair<int, int>>& Pages::WindowSizes() {
    static const std::vector<std::pair<int, int>> sizes{{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1080},
                                                        {1024, 768}, {800, 600}};
    return sizes;
}

UiRect Pages::SliderTrack(const Row& row) {
    return {row.control.x, row.control.y + row.control.height * 0.4f, row.control.width * 0.7f, row.control.height * 0.2f};
}

Pages::Layout Pages::SettingsLayout(Vec2 screen) {
    Layout l = Card(screen, 700, kRows, 50);
    for (size_t i = 0; i < l.rows.size(); ++i) {
        l.rows[i].caption = kCaptions[i];
        l.rows[i].kind = kKinds[i];
    }
    return l;
}

Pages::Layout Pages::ControlsLayout(Vec2 screen, size_t lines) {
    // Two columns of lines; the card grows with them, up to the window's height.
    const size_t perColumn = (lines + 1) / 2;
    const float rowH = 34;
    const float height = std::min(150.0f + static_cast<float>(perColumn) * rowH, 700.0f);
    Layout l = Card(screen, height, 0, rowH);
    const float k = l.scale;
    const float top = l.title.y - 8 * k;
    const float colW = (l.card.width - 64 * k) * 0.5f;
    for (size_t i = 0; i < lines; ++i) {
        const size_t col = i / std::max<size_t>(perColumn, 1), at = i % std::max<size_t>(perColumn, 1);
        Row r;
        r.kind = Kind::Choice;
        const float x = l.card.x + 32 * k + static_cast<float>(col) * colW;
        const float y = top - static_cast<float>(at + 1) * rowH * k;
        r.label = {x, y, colW * 0.4f, rowH * k};
        r.control = {x + colW * 0.4f, y, colW * 0.6f - 8 * k, rowH * k};
        l.rows.push_back(r);
    }
    return l;
}

void Pages::Open(const std::string& page) {
    if (page != "settings" && page != "controls") {
        engine::Log::Error("desktop: no page named '" + engine::Log::Printable(page) + "'");
        return;
    }
    page_ = page;
    dragging_ = pressed_ = -1;
}

bool Pages::Escape() {
    if (!open()) return false;
    Close();
    return true;
}

float Pages::SliderValue(size_t row) const {
    switch (row) {
        case kSensitivity: {
            // Logarithmic: 1 sits in the middle, a tenth at the left end and five times at the right.
            const float lo = std::log(Settings::kMinSensitivity), hi = std::log(Settings::kMaxSensitivity);
            return (std::log(settings_.mouseSensitivity) - lo) / (hi - lo);
        }
        case kMaster: return settings_.masterVolume;
        case kMusic: return settings_.musicVolume;
        case kEffects: return settings_.effectsVolume;
        default: return 0;
    }
}

void Pages::SetSlider(size_t row, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (row) {
        case kSensitivity: {
            const float lo = std::log(Settings::kMinSensitivity), hi = std::log(Settings::kMaxSensitivity);
            settings_.mouseSensitivity = std::clamp(std::exp(lo + t * (hi - lo)), Settings::kMinSensitivity, Settings::kMaxSensitivity);
            break;
        }
        case kMaster: settings_.masterVolume = t; break;
        case kMusic: settings_.musicVolume = t; break;
        case kEffects: settings_.effectsVolume = t; break;
        default: return;
    }
    changed_ = true;
}

void Pages::Activate(size_t row) {
    switch (row) {
        case kInvert: settings_.invertY = !settings_.invertY; break;
        case kFullscreen: settings_.fullscreen = !settings_.fullscreen; break;
        case kVsync: settings_.vsync = !settings_.vsync; break;
        case kCounter: settings_.frameCounter = !settings_.frameCounter; break;
        case kTouch:
            settings_.onScreenControls = settings_.onScreenControls == OnScreenControls::Automatic ? OnScreenControls::Always
                                         : settings_.onScreenControls == OnScreenControls::Always  ? OnScreenControls::Never
                                                                                                   : OnScreenControls::Automatic;
            break;
        case kDifficulty: settings_.difficulty = (settings_.difficulty + 1) % 3; break;
        case kWindowSize: {
            const auto& sizes = WindowSizes();
            size_t next = 0;
            for (size_t i = 0; i < sizes.size(); ++i)
                if (sizes[i].first == settings_.windowWidth && sizes[i].second == settings_.windowHeight) next = (i + 1) % sizes.size();
            settings_.windowWidth = sizes[next].first;
            settings_.windowHeight = sizes[next].second;
            break;
        }
        default: return;
    }
    changed_ = true;
}

std::string Pages::ValueText(size_t row) const {
    char buf[64];
    switch (row) {
        case kSensitivity: std::snprintf(buf, sizeof buf, "%.2f x", static_cast<double>(settings_.mouseSensitivity)); return buf;
        case kMaster:
        case kMusic:
        case kEffects: return std::to_string(static_cast<int>(std::lround(SliderValue(row) * 100))) + " %";
        case kInvert: return settings_.invertY ? "On" : "Off";
        case kFullscreen: return settings_.fullscreen ? "On" : "Off";
        case kVsync: return settings_.vsync ? "On" : "Off";
        case kCounter: return settings_.frameCounter ? "On" : "Off";
        case kTouch: {
            std::string s = OnScreenControlsName(settings_.onScreenControls);
            s[0] = static_cast<char>(s[0] - 'a' + 'A');
            return s;
        }
        case kDifficulty: return settings_.difficulty == 0 ? "Easy" : settings_.difficulty == 2 ? "Hard" : "Normal";
        case kWindowSize: return std::to_string(settings_.windowWidth) + " x " + std::to_string(settings_.windowHeight);
        default: return {};
    }
}

bool Pages::PointerDown(Vec2 p, Vec2 screen) {
    if (!open()) return false;
    pointer_ = p;
    const Layout l = page_ == "settings" ? SettingsLayout(screen) : ControlsLayout(screen, keymap_.Bindings().size());
    if (l.close.Contains(p)) {
        pressed_ = -2;
        return true;
    }
    if (page_ != "settings") return true;
    for (size_t i = 0; i < l.rows.size(); ++i) {
        const Row& r = l.rows[i];
        if (!r.control.Contains(p) && !r.label.Contains(p)) continue;
        if (r.kind == Kind::Slider) {
            dragging_ = static_cast<int>(i);
            const UiRect track = SliderTrack(r);
            SetSlider(i, (p.x - track.x) / std::max(track.width, 1.0f));
        } else {
            pressed_ = static_cast<int>(i);
        }
        return true;
    }
    return true;  // the page covers the game
}

void Pages::PointerMove(Vec2 p, Vec2 screen) {
    pointer_ = p;
    if (!open() || dragging_ < 0) return;
    const Row& r = SettingsLayout(screen).rows[static_cast<size_t>(dragging_)];
    const UiRect track = SliderTrack(r);
    SetSlider(static_cast<size_t>(dragging_), (p.x - track.x) / std::max(track.width, 1.0f));
}

void Pages::PointerUp() {
    // A button acts on release, as on a desktop: a press dragged off it does nothing.
    const int was = pressed_;
    pressed_ = dragging_ = -1;
    if (!open() || was == -1) return;
    if (was == -2) {
        Close();
        return;
    }
    Activate(static_cast<size_t>(was));
}

void Pages::Notice(const std::string& text) { notices_.push_back({text, 4.0}); }

void Pages::Update(double realSeconds, double framesPerSecond) {
    fps_ = framesPerSecond;
    for (auto& n : notices_) n.left -= realSeconds;
    std::erase_if(notices_, [](const Shown& n) { return n.left <= 0; });
}

void Pages::Draw(Renderer& r, Vec2 screen) {
    const float k = ScaleFor(screen);
    if (open()) {
        r.Rect({0, 0, screen.x, screen.y}, kShade);
        const bool settings = page_ == "settings";
        const auto bindings = settings ? std::vector<Keymap::Binding>{} : keymap_.Bindings();
        const Layout l = settings ? SettingsLayout(screen) : ControlsLayout(screen, bindings.size());
        r.Rect(l.card, kCard);
        r.Label(settings ? "Settings" : "Controls", Px(34, k), l.title, kInk, 3);
        for (size_t i = 0; i < l.rows.size(); ++i) {
            const Row& row = l.rows[i];
            if (!settings) {
                const auto& b = bindings[i];
                std::string keys;
                for (const auto& s : b.keys) keys += (keys.empty() ? "" : ", ") + s;
                if (!b.controller.empty()) {
                    std::string pad;
                    for (const auto& s : b.controller) pad += (pad.empty() ? "" : ", ") + s;
                    keys += (keys.empty() ? "" : "  |  ") + pad;
                }
                r.Label(b.action, Px(19, k), row.label, kDim, 3);
                r.Label(keys, Px(19, k), row.control, kInk, 3);
                continue;
            }
            const bool hover = row.control.Contains(pointer_) || row.label.Contains(pointer_);
            r.Label(row.caption, Px(22, k), row.label, kInk, 3);
            if (row.kind == Kind::Slider) {
                const float t = std::clamp(SliderValue(i), 0.0f, 1.0f);
                const UiRect track = SliderTrack(row);
                r.Rect(track, hover ? kHover : kTrack);
                r.Rect({track.x, track.y, track.width * t, track.height}, kAccent);
                const float knob = row.control.height * 0.8f;
                r.Rect({track.x + track.width * t - knob * 0.25f, row.control.y + row.control.height * 0.1f, knob * 0.5f, knob},
                       dragging_ == static_cast<int>(i) ? kPressed : kInk);
                r.Label(ValueText(i), Px(20, k),
                        {track.x + track.width + 12 * k, row.control.y, row.control.width * 0.3f - 12 * k, row.control.height}, kInk, 3);
            } else {
                const Color face = pressed_ == static_cast<int>(i) ? kPressed : hover ? kHover : kTrack;
                const UiRect box{row.control.x, row.control.y, row.control.width * 0.7f, row.control.height};
                r.Rect(box, face);
                if (row.kind == Kind::Toggle) {
                    const bool on = ValueText(i) == "On";
                    r.Rect({box.x + 4 * k, box.y + 4 * k, 8 * k, box.height - 8 * k}, on ? kAccent : kDim);
                }
                r.Label(ValueText(i), Px(20, k), box, kInk, 4);
            }
        }
        const bool closeHover = l.close.Contains(pointer_);
        r.Rect(l.close, pressed_ == -2 ? kPressed : closeHover ? kHover : kTrack);
        r.Label("Close", Px(22, k), l.close, kInk, 4);
    }
    // Notices stack at the bottom centre, newest on top.
    float y = 40 * k;
    for (const auto& n : notices_) {
        const UiRect box{screen.x * 0.5f - 320 * k, y, 640 * k, 44 * k};
        r.Rect(box, {0.1f, 0.1f, 0.12f, 0.9f});
        r.Label(n.text, Px(20, k), box, kInk, 4);
        y += 52 * k;
    }
    if (settings_.frameCounter) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f fps", fps_);
        const UiRect box{screen.x - 130 * k, screen.y - 36 * k, 120 * k, 30 * k};
        r.Rect(box, {0, 0, 0, 0.6f});
        r.Label(buf, Px(18, k), box, kInk, 4);
    }
}

}  // namespace desktop
