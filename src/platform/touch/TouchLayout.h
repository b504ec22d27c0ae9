#pragma once
// Where the on-screen controls sit: the game's default places (data/touch_layout.json) and the
// player's own, set in the touch-layout editor and kept with the player's settings. Each screen shape
// has its layout: a phone-wide screen's thumbs reach other places than a 16:9 one's. Front ends place
// the HUD's control objects by it, so what is drawn, what a touch hits and what the editor shows are
// one rectangle.
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"
#include "platform/engine/ui/RectTransform.h"

namespace touch {

// One control's place: the screen corner it keeps to (0 or 1 on each axis, (0, 0) bottom-left), its
// centre's offset from that corner and its size in pixels of a 1280 x 720 screen, scaled with the
// shorter side as the HUD is; and its opacity over the HUD's own colours.
struct ControlPlace {
    engine::Vec2 anchor{0, 0};
    engine::Vec2 at{0, 0};
    engine::Vec2 size{80, 80};
    float opacity = 1;

    static constexpr float kMinSide = 40, kMaxSide = 320, kMinOpacity = 0.2f;

    engine::UiRect Rect(engine::Vec2 screen) const;
    // The place whose centre is at a screen point, kept to the nearest corner, wholly on screen.
    ControlPlace MovedTo(engine::Vec2 centre, engine::Vec2 screen) const;
    // The same centre, the size times `factor` within the limits.
    ControlPlace Resized(float factor) const;
    bool operator==(const ControlPlace&) const = default;
};

enum class ScreenShape { Standard, Wide };
// 2:1 and wider is phone-wide; 16:9 and anything squarer is standard.
ScreenShape ShapeOf(engine::Vec2 screen);
const char* ShapeName(ScreenShape shape);  // "16:9", "wide"

// The controls the editor offers, in the order it lists them, with a player's name for each.
struct EditableControl {
    std::string_view object;
    std::string_view caption;
};
std::span<const EditableControl> EditableControls();
// The optional second fire button on the left; shown only when the player switched it on.
inline constexpr std::string_view kSecondFire = "FireButton2";
// The place key of a HUD object: a stand-in object (the grenade button's other look) takes its
// button's place.
std::string_view PlaceKeyOf(std::string_view object);

struct TouchLayout {
    std::map<std::string, ControlPlace, std::less<>> standard, wide;  // by control object
    bool secondFire = false;

    std::map<std::string, ControlPlace, std::less<>>& For(ScreenShape shape) { return shape == ScreenShape::Wide ? wide : standard; }
    const std::map<std::string, ControlPlace, std::less<>>& For(ScreenShape shape) const {
        return shape == ScreenShape::Wide ? wide : standard;
    }
    // The player's place for a control, else the default's.
    std::optional<ControlPlace> Find(std::string_view object, ScreenShape shape, const TouchLayout& defaults) const;

    nlohmann::json ToJson() const;
    // Entries that are not places are named in *errors and skipped.
    static TouchLayout FromJson(const nlohmann::json& doc, std::vector<std::string>* errors);
    // The game's default places; a missing or broken file gives none (the HUD's own places), with an error.
    static TouchLayout Load(const std::filesystem::path& file, std::vector<std::string>* errors);

    bool operator==(const TouchLayout&) const = default;
};

}  // namespace touch
