// On-screen controls over a small HUD: a stick and a button drive their action names while held.
#include <gtest/gtest.h>

#include "desktop/Input.h"
#include "desktop/Overlays.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/touch/TouchInput.h"
#include "support/Services.h"

namespace {

using engine::Vec2;
using touch::TouchInput;

// The fixture builds a canvas with two placed objects and sends pointer events straight to the
// controls, so each test decides when a frame passes.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene& scene = eng.CreateScene("HUDTest");
        engine::GameObject& hud = scene.CreateRoot("HUD");
        hud.AddComponent<engine::Canvas>();
        // The stick covers 100 to 300 on both axes, so its centre is (200, 200) and its half width
        // is 100.
        stick = &Place(hud, "joystick", {100, 100}, {200, 200});
        fire = &Place(hud, "FireButton", {1000, 100}, {100, 100});
    }
    engine::GameObject& Place(engine::GameObject& parent, const char* name, Vec2 at, Vec2 size) {
        engine::GameObject& g = eng.CreateObject(name, &parent);
        auto& rt = g.AddComponent<engine::RectTransform>();
        // With both anchors and the pivot at the parent's lower left corner, the position is the
        // object's own lower left corner and sizeDelta is its whole size.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return g;
    }
    // Tests call this between a pointer event and a button check; the stick's axes can be read
    // without it.
    void Frame() {
        router.BeforeFrame();
        TouchInput::BeginFrame();
    }
    const Vec2 screen{1280, 720};
    testsupport::BoundServices services;
    engine::Engine eng;
    engine::GameObject* stick = nullptr;
    engine::GameObject* fire = nullptr;
    // Must stay declared before the controls, which take it in their constructor: members are
    // initialised in order of declaration.
    desktop::InputRouter router{desktop::Keymap::Defaults()};
    desktop::TouchControls controls{desktop::DefaultTouchControls(), router};
};

TEST_F(ControlsTest, TheStickGivesTheFingersOffsetFromItsCentre) {
    ASSERT_TRUE(controls.Down("finger:1", {200, 200}, screen));  // the centre
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Joystick Move X"), 0);
    controls.Move("finger:1", {250, 200}, screen);  // half way to the right edge
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Joystick Move X"), 0.5f);
    // The finger has left the stick's rectangle but still drives it. The raw offset is (500 - 200)
    // / 100 = 3, cut to 1.
    controls.Move("finger:1", {200, 500}, screen);  // far beyond the top: full forward, no more
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Joystick Move X"), 0);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Joystick Move Y"), 1);
    controls.Up("finger:1");
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Joystick Move Y"), 0);
}

TEST_F(ControlsTest, AButtonHoldsItsActionWhileAPointerIsOnItAndTwoFingersWorkAtOnce) {
    EXPECT_FALSE(controls.Down("mouse", {600, 400}, screen)) << "no control there";
    ASSERT_TRUE(controls.Down("finger:1", {1050, 150}, screen));
    ASSERT_TRUE(controls.Down("finger:2", {120, 290}, screen));
    Frame();
    EXPECT_TRUE(TouchInput::GetButtonDown("Fire"));
    // The finger is 80 left of the centre, a raw -0.8. Cut to unit length with its 0.9 upward it
    // would be about -0.66, so the bound holds either way.
    EXPECT_LT(TouchInput::GetAxis("Joystick Move X"), -0.5f);
    controls.Up("finger:2");
    Frame();
    EXPECT_TRUE(TouchInput::GetButton("Fire")) << "the other finger still holds fire";
    controls.Up("finger:1");
    Frame();
    EXPECT_FALSE(TouchInput::GetButton("Fire"));
}

TEST_F(ControlsTest, AHiddenControlIgnoresPointersAndLetsGoWhenHiddenWhileHeld) {
    stick->SetActive(false);  // levels 3 and 4 start without the joystick
    EXPECT_FALSE(controls.Down("finger:1", {200, 200}, screen));
    ASSERT_TRUE(controls.Down("finger:2", {1050, 150}, screen));
    Frame();
    fire->SetActive(false);
    // The finger is never lifted here, so the release has to come from this call noticing the
    // hidden object.
    controls.Refresh(screen);
    Frame();
    EXPECT_FALSE(TouchInput::GetButton("Fire"));
}

TEST(TouchList, EntriesAreButtonsOrStickPairsOfKnownNames) {
    const auto doc = nlohmann::json::parse(R"({ "Pad": ["Joystick Look X", "Joystick Look Y"], "B1": "Jump",
                                               "B2": "Jumpp", "B3": ["Joystick Look X"] })");
    std::vector<std::string> errors;
    const auto list = desktop::ParseTouchControls(doc, &errors);
    ASSERT_EQ(list.size(), 2u);
    // One error is for the unknown action "Jumpp", the other for B3, whose list has one axis
    // instead of two.
    EXPECT_EQ(errors.size(), 2u);
    for (const auto& c : list) {
        if (c.object == "Pad") EXPECT_EQ(c.axisY, "Joystick Look Y");
        else EXPECT_EQ(c.action, "Jump");
    }
}

}  // namespace
