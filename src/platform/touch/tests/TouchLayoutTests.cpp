// The on-screen controls' layout: a moved or resized control stays on screen and within its sizes, and
// a player's layout survives its file, per screen shape.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/touch/TouchLayout.h"

namespace {

using engine::Vec2;
using touch::ControlPlace;
using touch::ScreenShape;
using touch::TouchLayout;

TEST(TouchLayout, AMovedControlKeepsToItsNearestCornerAndStaysWhollyOnScreen) {
    const Vec2 screen{1280, 720};
    const ControlPlace fire{{1, 0}, {-130, 130}, {150, 150}, 1};
    struct Case {
        Vec2 to;
        Vec2 anchor, centre;
    } cases[] = {
        {{200, 500}, {0, 1}, {200, 500}},     // to the top-left quarter: kept to the top-left corner
        {{1000, 100}, {1, 0}, {1000, 100}},
        {{-50, -50}, {0, 0}, {75, 75}},       // dragged off the screen: the whole button stays on it
        {{5000, 700}, {1, 1}, {1205, 645}},
    };
    for (const auto& c : cases) {
        const ControlPlace moved = fire.MovedTo(c.to, screen);
        EXPECT_EQ(moved.anchor, c.anchor) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(moved.Rect(screen).center().x, c.centre.x, 1e-3) << c.to.x;
        EXPECT_NEAR(moved.Rect(screen).center().y, c.centre.y, 1e-3) << c.to.y;
        EXPECT_EQ(moved.size, fire.size);
    }
    // On a larger screen of the same shape the place scales with it, as the HUD does.
    const ControlPlace moved = fire.MovedTo({200, 500}, screen);
    EXPECT_NEAR(moved.Rect({2560, 1440}).center().x, 400, 1e-3);
    EXPECT_NEAR(moved.Rect({2560, 1440}).center().y, 1000, 1e-3);
    // Resizing keeps the shape and the limits.
    const ControlPlace pause{{1, 1}, {-330, -116}, {80, 44}, 1};
    EXPECT_EQ(pause.Resized(2).size, Vec2(160, 88));
    EXPECT_FLOAT_EQ(pause.Resized(100).size.x, ControlPlace::kMaxSide);
    EXPECT_FLOAT_EQ(pause.Resized(0.01f).size.x, ControlPlace::kMinSide);
    EXPECT_EQ(pause.Resized(-1).size, pause.size) << "no size from a bad factor";
}

TEST(TouchLayout, APlayersLayoutReadsBackPerShapeAndBadPlacesAreNamed) {
    TouchLayout l;
    l.standard["FireButton"] = {{0, 1}, {200, -220}, {180, 180}, 0.5f};
    l.wide["joystick"] = {{0, 0}, {260, 170}, {240, 240}, 0.8f};
    l.secondFire = true;
    std::vector<std::string> errors;
    EXPECT_EQ(TouchLayout::FromJson(l.ToJson(), &errors), l);
    EXPECT_TRUE(errors.empty());
    const TouchLayout defaults = TouchLayout::FromJson(
        nlohmann::json::parse(R"({"16:9": {"FireButton": {"anchor": [1, 0], "at": [-130, 130], "size": [150, 150]}},
                                  "wide": {"FireButton": {"anchor": [1, 0], "at": [-160, 130], "size": [150, 150]}}})"),
        &errors);
    EXPECT_EQ(l.Find("FireButton", ScreenShape::Standard, defaults)->at, Vec2(200, -220)) << "the player's own";
    EXPECT_EQ(l.Find("FireButton", ScreenShape::Wide, defaults)->at, Vec2(-160, 130)) << "the wide default, not the 16:9 change";
    EXPECT_FALSE(l.Find("UseButton", ScreenShape::Wide, defaults));
    EXPECT_EQ(touch::ShapeOf({2400, 1080}), ScreenShape::Wide);
    EXPECT_EQ(touch::ShapeOf({1920, 1080}), ScreenShape::Standard);
    EXPECT_EQ(touch::ShapeOf({1024, 768}), ScreenShape::Standard);

    errors.clear();
    const TouchLayout bad = TouchLayout::FromJson(
        nlohmann::json::parse(R"({"16:9": {"FireButton": {"at": "here"}, "JumpButton": {"at": [1, 2], "opacity": 9}},
                                  "wide": [], "secondFire": "yes"})"),
        &errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("16:9.FireButton"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("wide"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("secondFire"), std::string::npos) << errors[2];
    EXPECT_FALSE(bad.standard.count("FireButton"));
    EXPECT_FLOAT_EQ(bad.standard.at("JumpButton").opacity, 1) << "opacity brought into 0.2 .. 1";
}

}  // namespace
