/*
 * Drives the input mapping with simulated touch axes and buttons and checks the movement, look and
 * fire values it publishes. Two static maths helpers are checked without an engine; the other
 * tests build a player object, set touch state, run a frame and read the flags back.
 * TouchInput::BeginFrame has to come before the engine frame, and an axis or button keeps its
 * value until a test changes it. Several expectations concern flags that keep their last value
 * because the mapping did not write them, so the sequence of frames within a test is part of what
 * it checks.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Image.h"
#include "platform/kit/PlayerContract.h"
#include "platform/touch/Actions.h"
#include "platform/touch/TouchInput.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "support/Services.h"

using namespace engine;
using game::FPSPlayer;
using game::InputControl;
using touch::TouchInput;

// The dead zone works on the length of the stick, not on x and y separately: {0.6, 0.8} has length
// 1 and comes out at (1 - 0.2) / 0.8 = 1, pointing the same way.
TEST(InputMaths, RadialDeadZoneAndLookAcceleration) {
    struct Case {
        Vec2 stick;
        float expectLength;
    } cases[] = {
        {{0.19f, 0}, 0},          // inside the dead zone
        {{0, 0.6f}, 0.5f},        // (0.6 - 0.2) / 0.8
        {{0.6f, 0.8f}, 1.0f},     // full deflection on a diagonal
        {{0, 0}, 0},
    };
    for (const auto& c : cases) {
        const Vec2 out = InputControl::RadialDeadzone(c.stick, 0.2f);
        EXPECT_NEAR(glm::length(out), c.expectLength, 1e-5) << c.stick.x << "," << c.stick.y;
        // A zero vector has no direction to normalize, so directions are compared for non-zero
        // results alone.
        if (c.expectLength > 0) {
            EXPECT_NEAR(glm::dot(glm::normalize(out), glm::normalize(c.stick)), 1, 1e-5);
        }
    }
    // At 60 frames per second the frame-time factor is 1, so full deflection stays 1, while -0.5
    // becomes -0.25: its size is squared and its sign kept.
    EXPECT_NEAR(InputControl::AccelerateInput(1, 1.0f / 60), 1, 1e-5);
    EXPECT_NEAR(InputControl::AccelerateInput(-0.5f, 1.0f / 60), -0.25f, 1e-5);
    // A frame twice as long doubles the value. The dead zone does not cap it at 1 afterwards: (2 -
    // 0.2) / 0.8 = 2.25.
    const float at30 = InputControl::AccelerateInput(1, 1.0f / 30);
    EXPECT_NEAR(at30, 2, 1e-5);
    EXPECT_NEAR(InputControl::RadialDeadzone({at30, 0}, 0.2f).x, 2.25f, 1e-5);
}

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The player with its input mapping, a camera looking down +z and a body tagged "Flesh" ahead.
struct InputFixture : ::testing::Test {
    // Declared before the engine, so the services exist when it is constructed and outlive it when
    // the members are destroyed in reverse order.
    testsupport::BoundServices services;
    Engine engine;
    // These pointers refer to objects and components created through the engine; the fixture never
    // deletes them.
    InputControl* input = nullptr;
    FPSPlayer* player = nullptr;
    GameObject* enemy = nullptr;
    GameObject* wall = nullptr;
    GameObject* indicator = nullptr;

    void SetUp() override {
        GameObject& p = engine.CreateObject("Player");
        player = &p.AddComponent<FPSPlayer>();
        input = &p.AddComponent<InputControl>();
        GameObject& cam = engine.CreateObject("MainCamera");
        // The camera has the same height as PlaceEnemyAt uses, so a ray along +z runs into the
        // middle of the enemy's box.
        cam.transform().SetLocalPosition({0, 1, 0});
        input->MainCamra = &cam;
        GameObject& aim = engine.CreateObject("AimCrossshare");
        // Starts hidden, so a test that finds it active knows the mapping switched it on.
        aim.SetActive(false);
        input->AimCrossshare = &aim.AddComponent<Image>();
        indicator = &aim;
        enemy = &engine.CreateObject("Enemy");
        enemy->tag = "Flesh";
        enemy->AddComponent<BoxCollider>().size = {1, 3, 1};
        wall = &engine.CreateObject("Wall");
        wall->AddComponent<BoxCollider>().size = {10, 10, 1};
        // Off until a test needs it, so that the view to the enemy starts clear.
        wall->SetActive(false);
        Frame();
    }
    // Touch state for a frame must be set before this call: BeginFrame takes it in, then the
    // engine frame lets the mapping read it.
    void Frame() {
        TouchInput::BeginFrame();
        engine.Frame(kFrame);
    }
    // The box is one unit deep, so its near face is half a unit closer than z: 14.5 for 15 and
    // 24.5 for 25, on either side of the 20-unit limit.
    void PlaceEnemyAt(float z) { enemy->transform().SetLocalPosition({0, 1, z}); }
};

}  // namespace

// The comparison is strict: exactly 0.1 leaves fire off and 0.11 turns it on.
TEST_F(InputFixture, TriggerFiresAboveItsThresholdOnly) {
    TouchInput::SetAxis("Xbox R Trigger", 0.1f);
    Frame();
    EXPECT_FALSE(input->fireHold);
    TouchInput::SetAxis("Xbox R Trigger", 0.11f);
    Frame();
    EXPECT_TRUE(input->fireHold);
    // With the trigger back at zero the button alone has to fire. The hold lasts as long as the
    // button is down, the press for a single frame.
    TouchInput::SetAxis("Xbox R Trigger", 0);
    TouchInput::SetButton("Fire", true);
    Frame();
    EXPECT_TRUE(input->fireHold);
    EXPECT_TRUE(input->firePress);
    Frame();
    EXPECT_FALSE(input->firePress);
}

TEST_F(InputFixture, AutoFireOnCloseBodiesOnly) {
    // The pictures are set first because auto-fire does nothing without them, as the next test
    // shows.
    input->onbutt = {"sprite:autofire_on"};
    input->offbutt = {"sprite:autofire_off"};
    input->onoff = true;
    PlaceEnemyAt(15);
    Frame();
    EXPECT_TRUE(indicator->activeSelf());
    EXPECT_TRUE(input->fireHold);
    // Out of range, fireHold is not written at all, so this step has to follow a frame that fired
    // for its true to mean anything.
    PlaceEnemyAt(25);
    Frame();
    EXPECT_TRUE(input->fireHold);  // beyond 20 units: last frame's value stays
    PlaceEnemyAt(15);
    // The wall is one unit thick, so its near face is 4.5 units ahead and the ray meets it before
    // the enemy's at 14.5. Unlike a body out of range, it writes fireHold as false.
    wall->transform().SetLocalPosition({0, 1, 5});
    wall->SetActive(true);
    Frame();
    EXPECT_FALSE(input->fireHold);  // a wall under the crosshair
    EXPECT_FALSE(indicator->activeSelf());
    wall->SetActive(false);
    // The enemy stands in clear view at 15 again, so the switch alone accounts for fire staying
    // off.
    input->onoff = false;
    Frame();
    EXPECT_FALSE(input->fireHold);  // auto-fire off

    // Without the indicator there is no indicator ray to go by: auto-fire casts its own.
    input->AimCrossshare = nullptr;
    // The frame before left fireHold false, so a true here must come from a new ray and not from a
    // kept value.
    input->onoff = true;
    Frame();
    EXPECT_TRUE(input->fireHold);
}

TEST_F(InputFixture, WithoutTheAutoFirePictureOnlyTheControlsFire) {
    input->onoff = true;
    // Ten units is well within range, so distance cannot be why fire stays off; what differs is
    // that onbutt and offbutt are unset.
    PlaceEnemyAt(10);
    Frame();
    EXPECT_FALSE(input->fireHold);
}

// A latch turns the held axis into one press: the first frame off centre reports it, and further
// frames on the same side report the hold alone.
TEST_F(InputFixture, DpadReportsEachPushOnce) {
    TouchInput::SetAxis("Xbox Dpad X", 1);
    std::vector<bool> presses;
    for (int i = 0; i < 3; ++i) {
        Frame();
        presses.push_back(input->xboxDpadRightPress);
        EXPECT_TRUE(input->xboxDpadRightHold);
    }
    EXPECT_EQ(presses, (std::vector<bool>{true, false, false}));
    // No frame at zero comes between the two sides, so the right latch has to be cleared by the
    // push to the left, or the later push to the right would report no press.
    TouchInput::SetAxis("Xbox Dpad X", -1);  // straight to the other side
    Frame();
    EXPECT_TRUE(input->xboxDpadLeftPress);
    EXPECT_FALSE(input->xboxDpadRightPress);  // not written on the left side: its last value stays
    TouchInput::SetAxis("Xbox Dpad X", 1);
    Frame();
    EXPECT_TRUE(input->xboxDpadRightPress);  // the latch was cleared on the other side
    EXPECT_TRUE(input->xboxDpadLeftPress);   // left press keeps its value, as right's did
    // Centring the axis writes both press flags, which ends the values kept from either side.
    TouchInput::SetAxis("Xbox Dpad X", 0);
    Frame();
    EXPECT_FALSE(input->xboxDpadRightPress);
    EXPECT_FALSE(input->xboxDpadLeftPress);
}

// Left and Right held together cancel to 0, while Forward and a full stick, which would add up to
// 2, are held to 1.
TEST_F(InputFixture, ButtonsAndStickCombineAndClamp) {
    TouchInput::SetButton("Left", true);
    TouchInput::SetButton("Right", true);
    TouchInput::SetButton("Forward", true);
    TouchInput::SetAxis("Joystick Move Y", 1);
    Frame();
    EXPECT_EQ(input->moveXButton, 0);
    EXPECT_FLOAT_EQ(input->moveY, 1);
}

TEST_F(InputFixture, RestartingPublishesOnlyFireFalse) {
    TouchInput::SetAxis("Joystick Move X", 1);
    TouchInput::SetAxis("Mouse X", 0.5f);
    TouchInput::SetButton("Fire", true);
    Frame();
    EXPECT_FLOAT_EQ(input->moveX, 1);
    EXPECT_TRUE(input->fireHold);
    // The sticks return to zero while Fire stays down. A mapping that still published would give
    // moveX 0 and fireHold true; instead the old 1 and 0.5 remain and fire alone is written, as
    // false.
    player->restarting = true;
    TouchInput::SetAxis("Joystick Move X", 0);
    TouchInput::SetAxis("Mouse X", 0);
    Frame();
    EXPECT_FLOAT_EQ(input->moveX, 1);
    EXPECT_FLOAT_EQ(input->lookX, 0.5f);
    EXPECT_FALSE(input->fireHold);
}

TEST_F(InputFixture, AutoFireButtonSwapsItsPictureBackAndForth) {
    GameObject& button = engine.CreateObject("Sourcebutton");
    auto& image = button.AddComponent<Image>();
    // Button and Image share one object, and the swap shows in that image's overrideSprite.
    input->Sourcebutton = &button.AddComponent<Button>();
    input->onbutt = {"sprite:autofire_on"};
    input->offbutt = {"sprite:autofire_off"};
    // The switch starts off, so the first call turns it on and the second brings it back.
    input->OnOffMehtod();
    EXPECT_TRUE(input->onoff);
    EXPECT_EQ(image.overrideSprite.name, "sprite:autofire_on");
    input->OnOffMehtod();
    EXPECT_FALSE(input->onoff);
    EXPECT_EQ(image.overrideSprite.name, "sprite:autofire_off");
}

// Every button tapped inside one frame, pressed and let go before the game looked: the next frame
// reads it held and pressed, the frame after let go, as a tap slower than a frame would read.
TEST_F(InputFixture, EveryButtonTappedWithinAFrameIsHeldForTheNextFrame) {
    using Flag = bool kit::InputFlags::*;
    // Pointers to members let one loop read a different flag for each row.
    struct Case {
        const char* action;
        Flag held;     // null: the action publishes no held flag
        Flag pressed;  // null: no pressed flag
    };
    const Case cases[] = {
        {"Left", &kit::InputFlags::leftHold, nullptr},
        {"Right", &kit::InputFlags::rightHold, nullptr},
        {"Forward", &kit::InputFlags::forwardHold, nullptr},
        {"Back", &kit::InputFlags::backHold, nullptr},
        {"Fire", &kit::InputFlags::fireHold, &kit::InputFlags::firePress},
        {"Zoom", &kit::InputFlags::zoomHold, &kit::InputFlags::zoomPress},
        {"Reload", nullptr, &kit::InputFlags::reloadPress},
        {"Fire Mode", nullptr, &kit::InputFlags::fireModePress},
        {"Jump", &kit::InputFlags::jumpHold, &kit::InputFlags::jumpPress},
        {"Crouch", &kit::InputFlags::crouchHold, nullptr},
        {"Prone", &kit::InputFlags::proneHold, nullptr},
        {"Sprint", &kit::InputFlags::sprintHold, nullptr},
        {"Lean Left", &kit::InputFlags::leanLeftHold, nullptr},
        {"Lean Right", &kit::InputFlags::leanRightHold, nullptr},
        {"Use", &kit::InputFlags::useHold, &kit::InputFlags::usePress},
        {"Toggle Camera", &kit::InputFlags::toggleCameraHold, &kit::InputFlags::toggleCameraDown},
        {"Throw Grenade", &kit::InputFlags::grenadeHold, nullptr},
        {"Melee Attack", nullptr, &kit::InputFlags::meleePress},
        {"Toggle Flashlight", nullptr, &kit::InputFlags::flashlightPress},
        {"Holster Weapon", nullptr, &kit::InputFlags::holsterPress},
        {"Drop Weapon", nullptr, &kit::InputFlags::dropPress},
        {"Bullet Time", nullptr, &kit::InputFlags::bulletTimePress},
        {"Toggle Deadzone Aiming", nullptr, &kit::InputFlags::deadzonePress},
        {"Help", nullptr, &kit::InputFlags::helpPress},
        {"Main Menu", nullptr, &kit::InputFlags::menuPress},
        {"Pause", nullptr, &kit::InputFlags::pausePress},
        {"Select Next Weapon", nullptr, &kit::InputFlags::selectNextPress},
        {"Select Previous Weapon", nullptr, &kit::InputFlags::selectPrevPress},
        {"Select Next Grenade", nullptr, &kit::InputFlags::selectGrenPress},
        {"Select Weapon 1", nullptr, &kit::InputFlags::selectWeap1Press},
        {"Select Weapon 2", nullptr, &kit::InputFlags::selectWeap2Press},
        {"Select Weapon 3", nullptr, &kit::InputFlags::selectWeap3Press},
        {"Select Weapon 4", nullptr, &kit::InputFlags::selectWeap4Press},
        {"Select Weapon 5", nullptr, &kit::InputFlags::selectWeap5Press},
        {"Select Weapon 6", nullptr, &kit::InputFlags::selectWeap6Press},
        {"Select Weapon 7", nullptr, &kit::InputFlags::selectWeap7Press},
        {"Select Weapon 8", nullptr, &kit::InputFlags::selectWeap8Press},
        {"Select Weapon 9", nullptr, &kit::InputFlags::selectWeap9Press},
        {"Select Weapon 0", nullptr, &kit::InputFlags::selectWeap0Press},
    };
    // Only the counts are compared: an action added to ButtonActions without a row here stops the
    // test before the loop.
    ASSERT_EQ(std::size(cases), touch::ButtonActions().size()) << "every button the game reads has its row";
    kit::InputFlags& flags = *input;
    for (const Case& c : cases) {
        // Both calls come before the frame, so the button is already up when the mapping runs. The
        // flags can show the tap only if TouchInput remembers the press until then.
        TouchInput::SetButton(c.action, true);
        TouchInput::SetButton(c.action, false);
        Frame();
        if (c.held) EXPECT_TRUE(flags.*c.held) << c.action << " is held for the frame after the tap";
        if (c.pressed) EXPECT_TRUE(flags.*c.pressed) << c.action << " is pressed in the frame after the tap";
        // Nothing is touched in between: the remembered tap has to run out by itself, which also
        // leaves these flags clear for the next row.
        Frame();
        if (c.held) EXPECT_FALSE(flags.*c.held) << c.action << " is let go the frame after";
        if (c.pressed) EXPECT_FALSE(flags.*c.pressed) << c.action << " presses once";
        // Use also publishes its release, on the frame where its hold falls back to false.
        if (std::string_view(c.action) == "Use") EXPECT_TRUE(input->usePressUp) << "and its release shows";
    }
}

TEST(InputGuard, AKitContractWithoutTheGamesPlayerPublishesNothing) {
    testsupport::BoundServices services;
    Engine engine;
    GameObject& p = engine.CreateObject("Player");
    // The plain contract stands where an FPSPlayer would be, so the mapping finds a player of the
    // kit but not the game's own.
    p.AddComponent<kit::PlayerContract>();
    auto& input = p.AddComponent<InputControl>();
    GameObject& cam = engine.CreateObject("MainCamera");
    // Camera and crosshair are filled in, so the values staying at rest cannot be put down to
    // empty references.
    input.MainCamra = &cam;
    input.AimCrossshare = &engine.CreateObject("AimCrossshare").AddComponent<Image>();
    TouchInput::SetButton("Fire", true);
    TouchInput::SetAxis("Joystick Move X", 1);
    TouchInput::BeginFrame();
    engine.Frame(kFrame);
    EXPECT_FALSE(input.fireHold);
    EXPECT_FLOAT_EQ(input.moveX, 0);
}
