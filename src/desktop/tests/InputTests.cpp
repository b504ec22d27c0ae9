// Devices onto action names: the key map file and the router that writes the touch-input layer.
#include <gtest/gtest.h>

#include <functional>

#include "desktop/Input.h"
#include "desktop/Overlays.h"
#include "platform/touch/TouchInput.h"
#include "support/TestSupport.h"
#include "support/Services.h"

namespace {

using desktop::InputRouter;
using desktop::Keymap;
using touch::TouchInput;

class RouterTest : public ::testing::Test {
protected:
    testsupport::BoundServices services;
    // One frame as the game sees it.
    void Frame() {
        router.BeforeFrame();
        TouchInput::BeginFrame();
    }
    InputRouter router{Keymap::Defaults()};
};

TEST(KeymapFile, TheShippedFileLoadsWithoutErrorsAndBindsTheGamesActions) {
    std::vector<std::string> errors;
    const Keymap m = Keymap::Load(testsupport::DataDir() / "keymap.json", &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const std::pair<SDL_Keycode, const char*> expected[] = {
        {SDLK_w, "Forward"}, {SDLK_a, "Left"},  {SDLK_s, "Back"},          {SDLK_d, "Right"},
        {SDLK_r, "Reload"},  {SDLK_SPACE, "Jump"}, {SDLK_c, "Crouch"},     {SDLK_LSHIFT, "Sprint"},
        {SDLK_g, "Throw Grenade"}, {SDLK_e, "Use"}, {SDLK_1, "Select Weapon 1"},
        {SDLK_9, "Select Weapon 9"},
    };
    for (const auto& [key, action] : expected) {
        ASSERT_TRUE(m.keys.count(key)) << SDL_GetKeyName(key);
        EXPECT_EQ(m.keys.at(key), action) << SDL_GetKeyName(key);
    }
    // Escape leaves panels and pauses through the scene's buttons; it is no game action of its own.
    EXPECT_FALSE(m.keys.count(SDLK_ESCAPE));
    EXPECT_EQ(m.escape.pause, "PauseButton");
    EXPECT_EQ(m.mouseLeft, "Fire");
    EXPECT_EQ(m.mouseRight, "Zoom");
    EXPECT_EQ(m.padAxes.at(SDL_CONTROLLER_AXIS_TRIGGERRIGHT).action, "Xbox R Trigger");
    EXPECT_EQ(m.padAxes.at(SDL_CONTROLLER_AXIS_TRIGGERLEFT).action, "Xbox L Trigger");
    EXPECT_TRUE(m.padAxes.at(SDL_CONTROLLER_AXIS_LEFTY).invert);
    EXPECT_EQ(m.dpadX, "Xbox Dpad X");
    EXPECT_EQ(m.dpadY, "Xbox Dpad Y");
    std::vector<std::string> touchErrors;
    EXPECT_FALSE(desktop::ParseTouchControls(m.touch, &touchErrors).empty());
    EXPECT_TRUE(touchErrors.empty());
}

// Covers an unknown key, unknown actions, values of the wrong type and an unknown controller
// button, each next to a good entry that must survive.
TEST(KeymapFile, BadEntriesAreNamedAndSkippedWhileTheRestApplies) {
    const auto doc = nlohmann::json::parse(R"({
        "keys": { "K": "Fire", "Nope Key": "Jump", "J": "Fier", "L": 3 },
        "mouse": { "left": "Jump", "sensitivity": "fast" },
        "controller": { "buttons": { "a": "Reload", "zz": "Jump" }, "axes": { "righty": "Joystick Look Y", "lefttrigger": "Trigger" } }
    })");
    std::vector<std::string> errors;
    const Keymap m = Keymap::Parse(doc, &errors);
    // Only K is left: a keys section in the file replaces the default keys instead of adding to
    // them.
    EXPECT_EQ(m.keys.size(), 1u);
    EXPECT_EQ(m.keys.at(SDLK_k), "Fire");
    EXPECT_EQ(m.mouseLeft, "Jump");
    // An unusable value falls back to the default.
    EXPECT_FLOAT_EQ(m.mouseSensitivity, Keymap::Defaults().mouseSensitivity);
    EXPECT_EQ(m.padButtons.at(SDL_CONTROLLER_BUTTON_A), "Reload");
    // An axis given as a plain action name is not inverted, even though the default for this one
    // is.
    EXPECT_FALSE(m.padAxes.at(SDL_CONTROLLER_AXIS_RIGHTY).invert);
    EXPECT_FALSE(m.padAxes.count(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    const std::vector<std::string> named = {"'Nope Key'", "'Fier'", "keys.L", "mouse.sensitivity", "'zz'", "'Trigger'"};
    // Equal counts rule out extra errors; the search below then accepts them in whatever order
    // they were reported.
    ASSERT_EQ(errors.size(), named.size());
    for (size_t i = 0; i < named.size(); ++i)
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(named[i]) != std::string::npos; }))
            << named[i];
}

TEST(KeymapFile, MisspeltActionNamesInTheFileAreOneLineNamingThemAll) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.path() / "keymap.json",
                           R"({ "keys": { "K": "Fier", "J": "Jump", "L": "Jmp" }, "mouse": { "x": "Mouse Q" } })");
    std::vector<std::string> errors;
    const Keymap m = Keymap::Load(dir.path() / "keymap.json", &errors);
    EXPECT_EQ(m.keys.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (dir.path() / "keymap.json").string() +
                             ": unknown action names, entries skipped: 'Fier' (keys.K), 'Jmp' (keys.L), 'Mouse Q' (mouse.x)");
}

// A missing file is a normal case and reports nothing. Both loads share one error list, so the
// final count of one also shows that the first load added nothing.
TEST(KeymapFile, AMissingFileGivesTheDefaultsAndABrokenOneSaysSo) {
    testsupport::TempDir dir;
    std::vector<std::string> errors;
    EXPECT_EQ(Keymap::Load(dir.path() / "none.json", &errors).keys, Keymap::Defaults().keys);
    EXPECT_TRUE(errors.empty());
    testsupport::WriteFile(dir.path() / "bad.json", "{ \"keys\": ");
    EXPECT_EQ(Keymap::Load(dir.path() / "bad.json", &errors).keys, Keymap::Defaults().keys);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad.json"), std::string::npos);
}

// Rebinding as the controls page does it: the new input becomes the action's only one of its kind, an
// input taken from another action is named, and the written file reads back as the same key map.
TEST(KeymapFile, ARebindMovesTheInputNamesWhatItTookAndTheFileReadsBackTheSame) {
    Keymap m = Keymap::Load(testsupport::DataDir() / "keymap.json", nullptr);
    EXPECT_EQ(m.BindKey(SDLK_k, "Jump"), "") << "K was free";
    EXPECT_EQ(m.KeysOf("Jump"), std::vector<std::string>{"K"}) << "Space no longer jumps";
    EXPECT_FALSE(m.keys.count(SDLK_SPACE));
    EXPECT_EQ(m.BindKey(SDLK_r, "Jump"), "Reload") << "a clash names the action that lost the key";
    EXPECT_TRUE(m.KeysOf("Reload").empty());
    EXPECT_EQ(m.BindKey(SDLK_r, "Jump"), "") << "binding a key to its own action takes it from nobody";
    EXPECT_EQ(m.BindMouse(SDL_BUTTON_RIGHT, "Fire"), "Zoom");
    EXPECT_EQ(m.KeysOf("Fire"), std::vector<std::string>{"Right mouse"}) << "the left button was Fire's and is free now";
    EXPECT_TRUE(m.mouseLeft.empty());
    EXPECT_EQ(m.BindPad(SDL_CONTROLLER_BUTTON_Y, "Lean Right"), "Select Next Weapon");
    EXPECT_EQ(m.PadOf("Lean Right"), std::vector<std::string>{"Y"});
    EXPECT_EQ(m.PadOf("Fire"), std::vector<std::string>{"Right trigger"}) << "triggers stay on their axes";

    testsupport::TempDir dir;
    const auto file = dir.path() / "config" / "keymap.json";
    std::string error;
    ASSERT_TRUE(m.Save(file, &error)) << error;
    std::vector<std::string> errors;
    const Keymap back = Keymap::Load(file, &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(back.keys, m.keys);
    EXPECT_EQ(back.mouseLeft, m.mouseLeft);
    EXPECT_EQ(back.mouseRight, m.mouseRight);
    EXPECT_EQ(back.mouseMiddle, m.mouseMiddle);
    EXPECT_EQ(back.padButtons, m.padButtons);
    EXPECT_EQ(back.padAxisButtons, m.padAxisButtons);
    EXPECT_EQ(back.padAxes.at(SDL_CONTROLLER_AXIS_LEFTY).invert, true);
    EXPECT_EQ(back.touch, m.touch);
    EXPECT_EQ(back.escape.back, m.escape.back);
    EXPECT_EQ(back.captureKey, m.captureKey);
}

TEST_F(RouterTest, AnActionStaysHeldUntilTheLastDeviceLetsGo) {
    router.Key(SDLK_w, true);
    router.Key(SDLK_UP, true);  // both bound to "Forward"
    Frame();
    EXPECT_TRUE(TouchInput::GetButtonDown("Forward"));
    // UP still holds the action, so the release of W alone must not end it.
    router.Key(SDLK_w, false);
    Frame();
    EXPECT_TRUE(TouchInput::GetButton("Forward"));
    router.Key(SDLK_UP, false);
    Frame();
    EXPECT_FALSE(TouchInput::GetButton("Forward"));
    EXPECT_TRUE(TouchInput::GetButtonUp("Forward"));
}

TEST_F(RouterTest, APressAndReleaseBetweenTwoFramesIsStillOnePress) {
    // Every kind of device, pressed and let go between two frames: held and pressed in the next frame,
    // released in the one after.
    struct Case {
        const char* device;
        const char* action;
        std::function<void(InputRouter&, bool)> press;
    };
    const Case cases[] = {
        {"key G", "Throw Grenade", [](InputRouter& r, bool down) { r.Key(SDLK_g, down); }},
        {"left mouse", "Fire", [](InputRouter& r, bool down) { r.MouseButton(SDL_BUTTON_LEFT, down); }},
        {"right mouse", "Zoom", [](InputRouter& r, bool down) { r.MouseButton(SDL_BUTTON_RIGHT, down); }},
        {"controller A", "Jump", [](InputRouter& r, bool down) { r.PadButton(SDL_CONTROLLER_BUTTON_A, down); }},
        {"right trigger", "Fire",
         [](InputRouter& r, bool down) { r.PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? 32767 : 0); }},
        {"on-screen control", "Crouch",
         [](InputRouter& r, bool down) { down ? r.Hold("Crouch", "touch:1") : r.Release("Crouch", "touch:1"); }},
    };
    for (const Case& c : cases) {
        c.press(router, true);
        c.press(router, false);
        Frame();
        EXPECT_TRUE(TouchInput::GetButton(c.action)) << c.device;
        EXPECT_TRUE(TouchInput::GetButtonDown(c.action)) << c.device;
        Frame();
        EXPECT_FALSE(TouchInput::GetButton(c.action)) << c.device;
        EXPECT_TRUE(TouchInput::GetButtonUp(c.action)) << c.device;
        Frame();
    }
    // A release in a later frame is an ordinary release.
    router.Key(SDLK_r, true);
    Frame();
    router.Key(SDLK_r, false);
    Frame();
    EXPECT_TRUE(TouchInput::GetButtonUp("Reload"));
}

TEST_F(RouterTest, MouseLookOnlyWhileCapturedAndOnlyInTheFrameItMoved) {
    // Motion without capture is dropped, not saved: none of these 30 pixels turn up after capture
    // begins.
    router.MouseMotion(30, 10);
    Frame();
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 0);
    router.mouseCaptured = true;
    router.MouseMotion(3, 2);
    router.MouseMotion(2, 2);  // a frame's moves add up
    Frame();
    // 3 + 2 pixels at the default sensitivity of 0.1 give 0.5; vertically 2 + 2 give 0.4 with the
    // sign turned.
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse Y"), -0.4f);  // down the screen looks down
    // No motion since the last frame, so the axes return to zero instead of keeping the old turn.
    Frame();
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 0);
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse Y"), 0);
}

// Raw values are divided by about 32767: 3277 gives 0.1, and 16384 gives 0.5, which the inverted
// look axis turns into -0.5. The tolerance absorbs the uneven integer range, where -32768 is
// slightly more than a full push.
TEST_F(RouterTest, ControllerSticksTriggersAndDpadFeedTheirAxes) {
    struct Case {
        SDL_GameControllerAxis axis;
        int value;
        const char* action;
        float expected;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Joystick Move X", 1},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Joystick Move Y", 1},  // stick pushed up walks forward
        {SDL_CONTROLLER_AXIS_RIGHTY, 16384, "Joystick Look Y", -0.5f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Xbox R Trigger", 1},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 3277, "Xbox L Trigger", 0.1f},
    };
    for (const auto& c : cases) {
        router.PadAxis(c.axis, c.value);
        EXPECT_NEAR(TouchInput::GetAxisRaw(c.action), c.expected, 1e-3) << c.action;
    }
    // The four D-pad buttons act as two axes, with left and down negative, and letting go brings
    // the axis back to zero.
    router.PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Xbox Dpad X"), -1);
    router.PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Xbox Dpad Y"), 1);
    router.PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Xbox Dpad X"), 0);
    router.PadButton(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(TouchInput::GetButton("Jump"));
}

// The aim settings on the devices: aiming down the sights turns the mouse at its own rate; the look
// stick without acceleration is written so that the game's squaring gives back the push itself, and
// aim assist's slow-down scales it.
TEST_F(RouterTest, AimingRateStickCurveAndSlowDownShapeTheLookAxes) {
    router.SetMouseSettings(2, false);
    router.SetAimSensitivity(0.5f);
    router.mouseCaptured = true;
    router.MouseMotion(10, 0);
    Frame();
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 2.0f) << "10 px at 0.1 x 2";
    router.SetAiming(true);
    router.MouseMotion(10, 0);
    Frame();
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 0.5f) << "10 px at 0.1 x 0.5 while aiming";

    struct Case {
        bool acceleration;
        float slowdown;
        int push;
        float written;
    } cases[] = {
        {true, 1, 16384, 0.5f},           // the game squares it: a quarter turn rate
        {false, 1, 16384, 0.70711f},      // squared by the game: 0.5, straight from the push
        {false, 1, -8192, -0.5f},
        {true, 0.5f, 32767, 0.5f},        // over an enemy, half as fast
    };
    for (const auto& c : cases) {
        router.SetThumbLook(c.acceleration, c.slowdown);
        router.PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, c.push);
        Frame();
        EXPECT_NEAR(TouchInput::GetAxisRaw("Joystick Look X"), c.written, 1e-3) << c.push << " " << c.acceleration;
    }
    // A setting changed while the stick is held applies at the next frame, not at its next move.
    router.SetThumbLook(true, 1);
    Frame();
    EXPECT_NEAR(TouchInput::GetAxisRaw("Joystick Look X"), 1.0f, 1e-3);
    router.AddLook(0.25f, -0.5f);
    Frame();
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 0.25f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse Y"), -0.5f);
    Frame();
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 0) << "a pull lasts one frame";
}

// Dragging the view with a finger: a share of the screen's height turns the same on any screen; with
// acceleration a slow drag turns less and a flick further over the same distance, without it the turn
// follows the finger; aim assist's slow-down scales the drag as it does the stick, and never the mouse.
TEST_F(RouterTest, TouchLookFollowsAccelerationAndAimAssistAndTheMouseIsNeverSlowed) {
    constexpr float kRate = 400 * 0.1f;  // look units for a drag the screen's height at the default turn rate
    struct Case {
        bool acceleration;
        float slowdown;
        float pixels, height;  // one frame's drag (1/60 s) on a screen this high
        float expected;
    } cases[] = {
        {false, 1, 72, 720, 0.1f * kRate},           // a tenth of the screen, straight
        {false, 1, 150, 1500, 0.1f * kRate},         // the same share of a taller screen turns the same
        {false, 0.5f, 72, 720, 0.05f * kRate},       // over an enemy: half
        {true, 1, 3, 720, 3 / 720.0f * kRate * 0.625f},  // a quarter screen a second: a little over half
        {true, 1, 72, 720, 0.1f * kRate * 2},        // six screen heights a second: twice, at most
        {true, 0.5f, 72, 720, 0.1f * kRate},         // both: twice, then halved
        {true, 1, -72, 720, -0.1f * kRate * 2},      // the other way alike
    };
    for (const auto& c : cases) {
        router.SetThumbLook(c.acceleration, c.slowdown);
        router.TouchLook(c.pixels, c.pixels, c.height);
        Frame();
        EXPECT_NEAR(TouchInput::GetAxisRaw("Mouse X"), c.expected, 1e-4) << c.acceleration << " " << c.slowdown << " " << c.pixels;
        EXPECT_NEAR(TouchInput::GetAxisRaw("Mouse Y"), -c.expected, 1e-4) << "down the screen looks down";
        Frame();
        EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 0) << "a still finger turns nothing";
    }
    // The mouse turns at its rate whatever the thumbs' settings.
    router.SetThumbLook(true, 0.5f);
    router.mouseCaptured = true;
    router.MouseMotion(10, 0);
    Frame();
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 1.0f);
    // A finger and the mouse together add up; the inverted setting turns the drag round too.
    router.SetThumbLook(false, 1);
    router.SetMouseSettings(1, true);
    router.MouseMotion(10, 10);
    router.TouchLook(72, 72, 720);
    Frame();
    EXPECT_NEAR(TouchInput::GetAxisRaw("Mouse X"), 1.0f + 0.1f * kRate, 1e-4);
    EXPECT_NEAR(TouchInput::GetAxisRaw("Mouse Y"), 1.0f + 0.1f * kRate, 1e-4);
}

// Hold or toggle: a switched action stays on after its key is let go and goes off at the next press,
// whichever device pressed it; focus loss lets go of it too.
TEST_F(RouterTest, ASwitchedActionFlipsAtEachPressAndIgnoresTheLettingGo) {
    router.SetToggled({"Crouch"});
    router.Key(SDLK_c, true);
    Frame();
    EXPECT_TRUE(TouchInput::GetButtonDown("Crouch"));
    router.Key(SDLK_c, false);
    Frame();
    EXPECT_TRUE(TouchInput::GetButton("Crouch")) << "still crouched after letting go";
    router.PadButton(SDL_CONTROLLER_BUTTON_B, true);  // the controller's crouch switches it off
    Frame();
    EXPECT_FALSE(TouchInput::GetButton("Crouch"));
    router.PadButton(SDL_CONTROLLER_BUTTON_B, false);
    router.Key(SDLK_LSHIFT, true);  // sprint is not switched: a plain hold
    Frame();
    router.Key(SDLK_LSHIFT, false);
    Frame();
    EXPECT_FALSE(TouchInput::GetButton("Sprint"));
    router.Key(SDLK_c, true);
    router.Key(SDLK_c, false);
    Frame();
    EXPECT_TRUE(TouchInput::GetButton("Crouch"));
    router.ReleaseAll();
    Frame();
    EXPECT_FALSE(TouchInput::GetButton("Crouch")) << "focus lost: nothing stays on";
}

// Holds a key, a stick and a D-pad direction at once, since the release events may never arrive
// once the window has lost focus.
TEST_F(RouterTest, LosingFocusLetsGoOfEverything) {
    router.Key(SDLK_LSHIFT, true);
    router.PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    router.PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Frame();
    router.ReleaseAll();
    Frame();
    EXPECT_FALSE(TouchInput::GetButton("Sprint"));
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Joystick Move X"), 0);
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Xbox Dpad X"), 0);
    // Keys pressed again after focus returns work as before.
    router.Key(SDLK_LSHIFT, true);
    Frame();
    // A hold left over from before ReleaseAll() would hide this new press.
    EXPECT_TRUE(TouchInput::GetButtonDown("Sprint"));
}

}  // namespace

TEST_F(RouterTest, ATriggerPulledPastHalfWayHoldsItsButtonUntilItComesBackUnderAThird) {
    const int full = 32767;
    struct Step {
        int value;
        bool held;
    };
    // Up to 0.4 nothing; 0.6 presses; 0.4 still held; 0.2 lets go.
    const Step steps[] = {{full * 4 / 10, false}, {full * 6 / 10, true}, {full * 4 / 10, true}, {full * 2 / 10, false}};
    for (const Step& s : steps) {
        router.PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, s.value);
        Frame();
        EXPECT_EQ(TouchInput::GetButton("Fire"), s.held) << s.value;
        EXPECT_NEAR(TouchInput::GetAxisRaw("Xbox R Trigger"), static_cast<float>(s.value) / full, 1e-4f);
    }
}
