/*
 * Checks where UI rectangles land on the screen, how they scale, and what gets drawn in which
 * order. Each test builds a small scene from JSON with minis::Build, finds objects by path, and
 * compares LayoutRect, marker placement, image fill or UiEvents::DrawList with worked-out numbers.
 * Rectangles are in screen pixels with the origin at the bottom left and y growing upwards. Some
 * tests pass a screen size straight to the call, while others change the bound screen that calls
 * without a size argument read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiEvents.h"
#include "platform/engine/ui/tests/MiniScene.h"

using namespace engine;

namespace {

// The tolerance of 0.001 absorbs rounding in the float layout arithmetic. The checks are
// non-fatal, so one failing rectangle reports all four of its values.
void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// The screen comes before the engine so that it is constructed first and destroyed last, keeping
// its bound services in place for the engine's whole life. Registration has to precede Build,
// which looks up component types and field names in the registry.
struct LayoutFixture : ::testing::Test {
    minis::TestScreen screen;
    Engine engine;
    void SetUp() override { platform::RegisterEngineTypes(engine::Registry::Get()); }
};

}  // namespace

TEST_F(LayoutFixture, RectanglesFollowAnchorsPivotSizeAndPosition) {
    // Inside a 200 x 100 parent placed at (100, 50) on a 1000 x 500 screen.
    struct Case {
        const char* what;
        const char* rect;
        UiRect expected;
    };
    // The anchors pick a point or a span in the parent, sizeDelta is added to that span, and the
    // pivot says which part of the result sits there. Centred: the anchor point is (200, 100), so
    // x = 200 - 40/2 = 180. Stretched: the width is 200 - 20 = 180, and the central pivot splits
    // the margin into 10 on either side. A pivot may lie outside 0 to 1: with 2, x = 200 - 2 * 10
    // = 180.
    const Case cases[] = {
        {"centred point anchor", R"({"sizeDelta": [40, 20]})", {180, 90, 40, 20}},
        {"bottom-left pin, bottom-left pivot",
         R"({"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [40, 20], "anchoredPosition": [5, 6]})",
         {105, 56, 40, 20}},
        {"top-right pin, top-right pivot",
         R"({"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [40, 20], "anchoredPosition": [-10, -10]})",
         {250, 120, 40, 20}},
        {"full stretch with a margin", R"({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -10]})",
         {110, 55, 180, 90}},
        {"horizontal stretch along the bottom",
         R"({"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 30]})",
         {100, 50, 200, 30}},
        {"pivot off the rectangle", R"({"pivot": [2, 0.5], "sizeDelta": [10, 10]})", {180, 95, 10, 10}},
    };
    for (const Case& c : cases) {
        // A mismatch is reported at the lines of ExpectRect, so the trace is what tells which case
        // was running.
        SCOPED_TRACE(c.what);
        minis::Build(engine, std::string(R"({ "objects": [ { "name": "C", "components": [ { "type": "Canvas" } ],
          "children": [ { "name": "Parent", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                          "sizeDelta": [200, 100], "anchoredPosition": [100, 50] },
            "children": [ { "name": "Child", "rect": )") +
                                     c.rect + "} ] } ] } ] }");
        GameObject* child = engine.Find("/C/Parent/Child");
        // Fatal, since the next line dereferences the child.
        ASSERT_NE(child, nullptr);
        ExpectRect(LayoutRect(*child, {1000, 500}), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        // The next case builds its tree under the same path, so this one is destroyed and a frame
        // is run to carry that out first.
        engine.Destroy(engine.Find("/C"));
        engine.Frame(0.01);
    }
}

TEST_F(LayoutFixture, CanvasCoversTheScreenAndScalesWithItsReferenceResolution) {
    minis::Build(engine, R"({ "objects": [ { "name": "HUD",
      "components": [ { "type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1 } ],
      "rect": { "sizeDelta": [5, 5] },
      "children": [ { "name": "Corner", "rect": { "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                      "sizeDelta": [100, 50], "anchoredPosition": [-10, 10] } },
                    { "name": "Loose" } ] } ] })");
    GameObject& hud = *engine.Find("/HUD");
    const GameObject& corner = *engine.Find("/HUD/Corner");
    // The root canvas is the screen, whatever its own rectangle says.
    ExpectRect(LayoutRect(hud, {1920, 1080}), 0, 0, 1920, 1080);
    // 1080 / 720 = 1.5: sizes and offsets grow with the screen's height.
    ExpectRect(LayoutRect(corner, {1920, 1080}), 1920 - 15 - 150, 15, 150, 75);
    // At the reference size the factor is 1, so the same rectangle keeps its scene values: x =
    // 1280 - 10 - 100.
    ExpectRect(LayoutRect(corner, {1280, 720}), 1280 - 110, 10, 100, 50);
    // An object without a rectangle takes its parent's.
    ExpectRect(LayoutRect(*engine.Find("/HUD/Loose"), {800, 600}), 0, 0, 800, 600);

    auto& canvas = *hud.GetComponent<Canvas>();
    struct Scale {
        float match;
        Vec2 screen;
        float factor;
    };
    // A match of 0 follows the width (2560 / 1280 = 2) and 1 follows the height (720 / 720 = 1).
    // Halfway, the two ratios blend as powers rather than as a plain average: 2^0.5 * 1^0.5 =
    // 1.41421, not 1.5.
    const Scale scales[] = {
        {0, {2560, 720}, 2}, {1, {2560, 720}, 1}, {0.5f, {2560, 720}, 1.41421f}, {0.5f, {1280, 720}, 1}};
    for (const Scale& s : scales) {
        canvas.matchWidthOrHeight = s.match;
        EXPECT_NEAR(canvas.ScaleFactor(s.screen), s.factor, 1e-4f) << "match " << s.match;
    }
    // A zero reference size cannot be divided by; the factor falls back to 1, leaving sizes
    // unscaled.
    canvas.referenceResolution = {0, 0};
    EXPECT_EQ(canvas.ScaleFactor({2560, 720}), 1);
}

TEST_F(LayoutFixture, MarkerPlacedAtAScreenPointLandsThereOnAScaledCanvas) {
    // SetScreenPosition takes no screen size, so the bound screen has to be sized before the
    // marker is placed. Both axes give 1.5 here (1920 / 1280 and 1080 / 720), so the canvas's
    // match setting does not affect the result.
    Screen::SetSize(1920, 1080);
    minis::Build(engine, R"({ "objects": [ { "name": "MiniMapCanvas",
      "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
      "children": [ { "name": "Frame", "rect": { "anchorMin": [0.2, 0.1], "anchorMax": [0.9, 0.8] },
        "children": [ { "name": "Marker", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0.5, 0],
                                                     "sizeDelta": [30, 30] } } ] } ] } ] })");
    auto& marker = *engine.Find("/MiniMapCanvas/Frame/Marker")->GetComponent<RectTransform>();
    marker.SetScreenPosition({700, 333});
    const Vec2 at = marker.ScreenPosition();
    EXPECT_NEAR(at.x, 700, 1e-3f);
    EXPECT_NEAR(at.y, 333, 1e-3f);
    const UiRect r = marker.ScreenRect();
    EXPECT_NEAR(r.width, 45, 1e-3f);  // 30 reference pixels at scale 1.5
    EXPECT_NEAR(r.y, 333, 1e-3f);     // bottom pivot

    // The marker keeps what lies between it and its canvas, and the layout it last found there, from
    // one placement to the next; it still lands on its point once the frame moves or changes shape,
    // the screen or the canvas's scaling changes, the front end places the frame itself, or the
    // frame loses its rectangle.
    GameObject& frameObject = *engine.Find("/MiniMapCanvas/Frame");
    auto& frame = *frameObject.GetComponent<RectTransform>();
    auto& canvas = *engine.Find("/MiniMapCanvas")->GetComponent<Canvas>();
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec2 point;
    };
    // The steps build on one another, so their order matters: each starts from the layout the
    // previous ones left. The point stays at (300, 420) over six steps, so that only the layout
    // around the marker differs. Destroying the frame's RectTransform comes last because earlier
    // changes write through the reference to it.
    const Step steps[] = {
        {"the frame moved", [&] { frame.anchoredPosition = {-120, 75}; frame.anchorMin = {0, 0}; }, {410, 95}},
        {"nothing changed", [] {}, {415, 99}},
        {"the frame changed shape", [&] { frame.pivot = {0, 1}; frame.sizeDelta = {-40, 60}; }, {300, 420}},
        {"the frame's right anchor moved", [&] { frame.anchorMax = {0.6f, 0.8f}; }, {300, 420}},
        {"the screen changed size", [] { Screen::SetSize(2000, 900); }, {300, 420}},
        {"the canvas follows the height", [&] { canvas.matchWidthOrHeight = 1; }, {300, 420}},
        {"the canvas fills the screen with its reference area", [&] { canvas.screenMatchMode = "shrink"; }, {300, 420}},
        {"the canvas's reference size changed", [&] { canvas.referenceResolution = {1024, 768}; }, {300, 420}},
        {"the front end places the frame",
         [&] {
             // Returning false leaves an object to its normal layout, so only the frame is
             // overridden and the marker is laid out inside the rectangle given here.
             SetUiPlacer([&](const GameObject& g, Vec2, UiPlacement& out) {
                 if (&g != &frameObject) return false;
                 out.rect = {600, 500, 300, 200};
                 return true;
             });
         },
         {650, 520}},
        {"the front end lets go of it", [&] { SetUiPlacer({}); }, {1200, 40}},
        {"the frame lost its rectangle", [&] { engine.Destroy(&frame); }, {90, 1000}},
    };
    for (const Step& step : steps) {
        step.change();
        // The marker is placed anew after each change and then read back. No frame is run in
        // between, so a change has to be noticed by the very next placement.
        marker.SetScreenPosition(step.point);
        const Vec2 landed = marker.ScreenPosition();
        EXPECT_NEAR(landed.x, step.point.x, 1e-3f) << step.what;
        EXPECT_NEAR(landed.y, step.point.y, 1e-3f) << step.what;
    }
    // The placer is set through a free function and the one above refers to locals of this test,
    // so none may stay installed once the test ends.
    SetUiPlacer({});
}

TEST_F(LayoutFixture, FilledImageShowsItsFillAndSceneValuesAreClamped) {
    minis::Build(engine, R"({ "objects": [ { "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Healthbar", "rect": { "sizeDelta": [200, 20] },
        "components": [ { "type": "Image", "imageType": "Filled", "fillAmount": 1.7, "sprite": "sprite:bar" } ] } ] } ] })");
    auto& bar = *engine.Find("/HUD/Healthbar")->GetComponent<Image>();
    // The scene asks for 1.7, and the value is already limited to 1 when it is set through the
    // registered field.
    EXPECT_EQ(bar.fillAmount, 1);
    EXPECT_EQ(bar.activeSprite(), Asset{"sprite:bar"});
    // The override wins over the sprite while it is set; the check above shows the plain sprite
    // being used without one.
    bar.overrideSprite = {"sprite:bar_red"};
    EXPECT_EQ(bar.activeSprite(), Asset{"sprite:bar_red"});

    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        UiRect expected;
    };
    const UiRect full{10, 20, 200, 40};
    // Origin 0 keeps the left or bottom part and origin 1 the right or top part. With a quarter
    // filled from the right, the width is 200 * 0.25 = 50 and x = 10 + 200 - 50 = 160. An amount
    // of -3 is limited to 0, which leaves an empty rectangle of full height.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, {10, 20, 50, 40}},
        {Image::FillMethod::Horizontal, 1, 0.25f, {160, 20, 50, 40}},
        {Image::FillMethod::Vertical, 0, 0.5f, {10, 20, 200, 20}},
        {Image::FillMethod::Vertical, 1, 0.5f, {10, 40, 200, 20}},
        {Image::FillMethod::Horizontal, 0, -3.0f, {10, 20, 0, 40}},
    };
    for (const Case& c : cases) {
        bar.fillMethod = c.method;
        bar.fillOrigin = c.origin;
        bar.SetFillAmount(c.amount);
        const UiRect r = bar.FilledPart(full);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
    // The last case left the fill at 0, so getting the full rectangle back shows that a simple
    // image ignores its fill settings.
    bar.type = Image::Type::Simple;
    EXPECT_EQ(bar.FilledPart(full), full);
}

TEST_F(LayoutFixture, DrawListHoldsVisibleElementsBackToFront) {
    minis::Build(engine, R"({ "objects": [
      { "name": "Top", "components": [ { "type": "Canvas", "sortingOrder": 5 } ], "children": [
          { "name": "Fader", "components": [ { "type": "Image", "color": [0, 0, 0, 0.5] } ] } ] },
      { "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Enemies", "components": [ { "type": "Text", "text": "Enemies 0 / 5", "fontSize": 24,
                                                 "alignment": "MiddleCenter" } ] },
          { "name": "Hidden", "active": false, "components": [ { "type": "Image" } ] },
          { "name": "Off", "components": [ { "type": "Image", "enabled": false } ] },
          { "name": "Aim", "components": [ { "type": "Image", "sprite": "sprite:aim" } ] } ] } ] })");
    const auto list = UiEvents::DrawList();
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.object->name());
    // Top comes first in the scene, but its sorting order of 5 puts its Fader after everything on
    // the HUD, whose order is 0. Within the HUD, scene order decides. The inactive object and the
    // one with a disabled image yield no element.
    EXPECT_EQ(names, (std::vector<std::string>{"Enemies", "Aim", "Fader"}));
    ASSERT_NE(list[0].text, nullptr);
    EXPECT_EQ(list[0].text->text, "Enemies 0 / 5");
    EXPECT_EQ(list[0].text->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(list[2].image->color, (Color{0, 0, 0, 0.5f}));
}

// A panel inside the HUD that sorts apart is drawn above a mission canvas that sorts above the HUD,
// once, laid out and scaled as part of the HUD; without the flag a nested canvas stays in its place.
TEST_F(LayoutFixture, NestedCanvasSortingApartDrawsInItsOwnOrderOnce) {
    // DrawList without a size reads the bound screen, which this state belongs to. At 2560 x 1440
    // the HUD's factor is 2 on both axes.
    screen.state.width = 2560;
    screen.state.height = 1440;
    minis::Build(engine, R"({ "objects": [
      { "name": "Mission", "components": [ { "type": "Canvas", "sortingOrder": 1 } ], "children": [
          { "name": "Arrow", "components": [ { "type": "Image" } ] } ] },
      { "name": "HUD", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ], "children": [
          { "name": "Ammo", "components": [ { "type": "Text", "text": "12" } ] },
          { "name": "Panel", "rect": { "sizeDelta": [100, 50] },
            "components": [ { "type": "Canvas", "overrideSorting": true, "sortingOrder": 10 }, { "type": "Image" } ],
            "children": [ { "name": "Title", "components": [ { "type": "Text", "text": "WON" } ] } ] },
          { "name": "Inline", "components": [ { "type": "Canvas", "sortingOrder": 99 }, { "type": "Image" } ] } ] } ] })");
    const auto list = UiEvents::DrawList();
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.object->name());
    // HUD (0) gives Ammo and Inline, Mission (1) gives Arrow, and Panel (10) gives itself and
    // Title. Inline's order of 99 has no effect without overrideSorting. The walk through the HUD
    // skips Panel, which is why it appears only in its own turn.
    EXPECT_EQ(names, (std::vector<std::string>{"Ammo", "Inline", "Arrow", "Panel", "Title"}));
    const UiElement& panel = list[3];
    EXPECT_FLOAT_EQ(panel.scale, 2.0f) << "the HUD's scale, not a canvas of its own";
    // The 100 x 50 panel doubles to 200 x 100 around the screen's centre at (1280, 720).
    ExpectRect(panel.rect, 1280 - 100, 720 - 50, 200, 100);

    // Clicks find the panel first, as it is drawn on top.
    engine.Find("/HUD/Panel")->AddComponent<Button>();
    // Arrow has no rectangle, so it takes its canvas's and covers the whole screen; its button
    // also lies under the tested point and loses only by order. The topmost element there is
    // really Title, which fills the panel and catches clicks, and the search climbs from it to the
    // panel's button.
    engine.Find("/Mission/Arrow")->AddComponent<Button>();
    EXPECT_EQ(UiEvents::ButtonAt({1280, 720}), engine.Find("/HUD/Panel")->GetComponent<Button>());
}
