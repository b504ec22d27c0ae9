/*
 * Turns stored control places into screen rectangles and back, and reads and writes them as JSON.
 * A place is held in pixels of a 1280 x 720 screen, measured from a corner; ScaleFor gives the
 * factor that Rect multiplies by and MovedTo divides by, so the two must share it to undo each
 * other. TouchLayout keeps one map per screen shape: Load parses a file and hands it to FromJson,
 * which adjusts or skips entries, and Find looks in the player's layout before the defaults.
 */
#include "platform/touch/TouchLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace touch {

using engine::Vec2;

namespace {

// The HUD's own scaling: a 1280 x 720 layout grown or shrunk with the shorter side.
float ScaleFor(Vec2 screen) { return std::max(1e-3f, std::min(screen.x / 1280.0f, screen.y / 720.0f)); }

bool Finite(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// An absent key counts as success and leaves `out` at the caller's default, so a place may give
// just some of its pairs. A false return means the key is there but is not two finite numbers, and
// `out` is then untouched.
bool PairAt(const nlohmann::json& obj, const char* key, Vec2& out) {
    if (!obj.contains(key)) return true;
    const auto& v = obj[key];
    if (!v.is_array() || v.size() != 2 || !Finite(v[0]) || !Finite(v[1])) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

constexpr std::array kControls = {
    EditableControl{"joystick", "Move stick"},     EditableControl{"FireButton", "Fire"},
    EditableControl{"ZoomButton", "Aim"},          EditableControl{"JumpButton", "Jump"},
    EditableControl{"CrouchButton", "Crouch"},     EditableControl{"ReloadButton", "Reload"},
    EditableControl{"grenadebutton", "Grenade"},   EditableControl{"UseButton", "Use"},
    EditableControl{"SwitchWeaponButton", "Switch weapon"}, EditableControl{"RunButt", "Run"},
    EditableControl{"PauseButton", "Pause"},       EditableControl{kSecondFire, "Left fire"},
};

}  // namespace

// On a 2400 x 1080 screen the scale is min(1.875, 1.5) = 1.5. Anchor (1, 0), offset (-160, 130)
// and size 150 x 150 put the centre at (2160, 195), so the rectangle starts at (2047.5, 82.5) and
// is 225 on a side.
engine::UiRect ControlPlace::Rect(Vec2 screen) const {
    const float k = ScaleFor(screen);
    const Vec2 centre = anchor * screen + at * k;
    const Vec2 s = size * k;
    return {centre.x - s.x * 0.5f, centre.y - s.y * 0.5f, s.x, s.y};
}

// The inner max keeps the upper bound from falling below the lower one when the control is larger
// than the screen, which std::clamp does not allow. A 150 x 150 button sent to (5000, 700) on 1280
// x 720 is held at (1205, 645), takes corner (1, 1) and stores the offset (-75, -75).
ControlPlace ControlPlace::MovedTo(Vec2 centre, Vec2 screen) const {
    const float k = ScaleFor(screen);
    const Vec2 half = size * k * 0.5f;
    // Wholly on screen, where a thumb can reach all of it.
    centre.x = std::clamp(centre.x, half.x, std::max(half.x, screen.x - half.x));
    centre.y = std::clamp(centre.y, half.y, std::max(half.y, screen.y - half.y));
    ControlPlace p = *this;
    // The corner is chosen from the clamped centre, one axis at a time; a centre exactly on the
    // middle line goes to 0. The offset below depends on this choice, so the anchor has to be set
    // first.
    p.anchor = {centre.x * 2 > screen.x ? 1.0f : 0.0f, centre.y * 2 > screen.y ? 1.0f : 0.0f};
    p.at = (centre - p.anchor * screen) / k;
    return p;
}

// A factor that is zero, negative or not finite returns the place unchanged.
ControlPlace ControlPlace::Resized(float factor) const {
    ControlPlace p = *this;
    if (!std::isfinite(factor) || factor <= 0) return p;
    // The longer side within the limits; the shape stays.
    const float longer = std::max(size.x, size.y);
    // The limits apply to the longer side alone. An 80 x 44 button times 100 stops at 320 x 176,
    // and times 0.01 at 40 x 22, so the shorter side can end below kMinSide.
    const float target = std::clamp(longer * factor, kMinSide, kMaxSide);
    p.size = size * (target / std::max(longer, 1e-3f));
    return p;
}

ScreenShape ShapeOf(Vec2 screen) { return screen.x >= 2 * screen.y ? ScreenShape::Wide : ScreenShape::Standard; }

const char* ShapeName(ScreenShape shape) { return shape == ScreenShape::Wide ? "wide" : "16:9"; }

std::span<const EditableControl> EditableControls() { return kControls; }

std::string_view PlaceKeyOf(std::string_view object) { return object == "grenadebutton2" ? "grenadebutton" : object; }

// The fallback stays within the same shape: a control changed for 16:9 still gets the wide default
// on a wide screen. No entry in either layout gives nullopt.
std::optional<ControlPlace> TouchLayout::Find(std::string_view object, ScreenShape shape, const TouchLayout& defaults) const {
    const std::string_view key = PlaceKeyOf(object);
    const auto& own = For(shape);
    if (auto it = own.find(key); it != own.end()) return it->second;
    const auto& base = defaults.For(shape);
    if (auto it = base.find(key); it != base.end()) return it->second;
    return std::nullopt;
}

nlohmann::json TouchLayout::ToJson() const {
    auto places = [](const std::map<std::string, ControlPlace, std::less<>>& m) {
        // Starting from an explicit object makes an empty map write {} instead of null, which
        // FromJson would report as an error.
        nlohmann::json out = nlohmann::json::object();
        // Whole pixels and hundredths are all a drag gives; the file stays readable.
        auto round = [](float v, double perUnit) { return std::round(static_cast<double>(v) * perUnit) / perUnit; };
        for (const auto& [name, p] : m)
            out[name] = {{"anchor", {p.anchor.x, p.anchor.y}},
                         {"at", {round(p.at.x, 1), round(p.at.y, 1)}},
                         {"size", {round(p.size.x, 1), round(p.size.y, 1)}},
                         {"opacity", round(p.opacity, 100)}};
        return out;
    };
    return {{ShapeName(ScreenShape::Standard), places(standard)}, {ShapeName(ScreenShape::Wide), places(wide)}, {"secondFire", secondFire}};
}

// Errors are gathered entry by entry and the reading goes on, so one bad control does not cost the
// player the others. `errors` may be null. Control names are stored as written, without a check
// against EditableControls.
TouchLayout TouchLayout::FromJson(const nlohmann::json& doc, std::vector<std::string>* errors) {
    TouchLayout l;
    auto error = [&](const std::string& e) {
        if (errors) errors->push_back(e);
    };
    if (!doc.is_object()) {
        error("expected an object of screen shape -> places");
        return l;
    }
    for (ScreenShape shape : {ScreenShape::Standard, ScreenShape::Wide}) {
        const char* name = ShapeName(shape);
        if (!doc.contains(name)) continue;
        const auto& places = doc[name];
        if (!places.is_object()) {
            error(std::string(name) + ": expected an object of control -> place");
            continue;
        }
        for (const auto& [control, v] : places.items()) {
            const std::string where = std::string(name) + "." + control;
            ControlPlace p;
            if (!v.is_object() || !PairAt(v, "anchor", p.anchor) || !PairAt(v, "at", p.at) || !PairAt(v, "size", p.size) ||
                (v.contains("opacity") && !Finite(v["opacity"]))) {
                error(where + ": expected \"anchor\", \"at\" and \"size\" as pairs of numbers and \"opacity\" as a number");
                continue;
            }
            // A hand-edited place is brought into what the editor could have made.
            p.anchor = {p.anchor.x > 0.5f ? 1.0f : 0.0f, p.anchor.y > 0.5f ? 1.0f : 0.0f};
            // Width and height are clamped separately, so the shape can change here: 640 x 100
            // becomes 320 x 100.
            p.size = {std::clamp(p.size.x, 1.0f, ControlPlace::kMaxSide), std::clamp(p.size.y, 1.0f, ControlPlace::kMaxSide)};
            if (v.contains("opacity")) p.opacity = std::clamp(v["opacity"].get<float>(), ControlPlace::kMinOpacity, 1.0f);
            l.For(shape)[control] = p;
        }
    }
    if (doc.contains("secondFire")) {
        if (doc["secondFire"].is_boolean()) l.secondFire = doc["secondFire"].get<bool>();
        else error("secondFire: expected true or false");
    }
    return l;
}

TouchLayout TouchLayout::Load(const std::filesystem::path& file, std::vector<std::string>* errors) {
    std::ifstream in(file);
    if (!in) {
        if (errors) errors->push_back(file.string() + ": missing; the on-screen controls keep the HUD's own places");
        return {};
    }
    try {
        const auto doc = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
        // The messages go to a local list first so that the file name can be put in front of them
        // before they reach the caller.
        std::vector<std::string> local;
        TouchLayout l = FromJson(doc, &local);
        if (errors)
            for (auto& e : local) errors->push_back(file.string() + ": " + e);
        return l;
    } catch (const nlohmann::json::exception& e) {
        if (errors) errors->push_back(file.string() + ": not readable (" + e.what() + ")");
        return {};
    }
}

}  // namespace touch
