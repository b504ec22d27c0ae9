/*
 * Drives a booted player rig through simulated touch input and checks how its body and view
 * respond. A test sets buttons or axes, lets simulated time pass with Seconds or Frames, then
 * reads the player's position or the fields of PlayerMotor and LookController. Input stays held
 * until it is switched off or Reset, so the order of presses, waits and releases matters. The dead
 * zone test at the end calls its function directly and boots nothing.
 */
#include "KitFixture.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/PlayerMotor.h"

using namespace kittest;
using engine::Vec3;
using touch::TouchInput;

namespace {

// SetUp boots the same level for each test: floor, player rig and wall. Tests that need a long
// clear run move the player back to z = -20 first.
class Motor : public KitTest {
protected:
    void SetUp() override {
        // A wall across the way ahead: its near face is z = 5.
        Boot(std::string(kFloor) + ", " + PlayerRig() +
             R"(, { "name": "Wall", "position": [0, 2, 5.5], "components": [
                   { "type": "BoxCollider", "size": [20, 4, 1] } ] })");
    }
    Vec3 PlayerPos() { return At("//Player").transform().position(); }
};

}  // namespace

TEST_F(Motor, WalksForwardAndStopsAtAWall) {
    const Vec3 start = PlayerPos();
    TouchInput::SetButton("Forward", true);
    Seconds(0.5);
    const Vec3 half = PlayerPos();
    EXPECT_NEAR(half.z - start.z, 0.5 * 4.0, 0.15) << "walks at walkSpeed";
    EXPECT_NEAR(half.x, start.x, 1e-3);
    EXPECT_TRUE(Get<kit::PlayerMotor>("//Player").grounded);

    Seconds(2);
    // The position is that of the body's middle, which comes to rest 0.4 short of the wall's near
    // face: 5.0 - 0.4 = 4.6.
    EXPECT_NEAR(PlayerPos().z, 5.0 - 0.4, 0.05) << "stops touching the wall";

    TouchInput::SetButton("Forward", false);
    TouchInput::SetButton("Back", true);
    Seconds(0.25);
    // A quarter second at 4 units a second would give about 3.6. The looser 4.3 only asks that the
    // player has come clear of the wall at 4.6.
    EXPECT_LT(PlayerPos().z, 4.3);
}

// The walk follows the body's facing, and the view's pitch never tilts it into the ground or sky.
TEST_F(Motor, WalkFollowsTheBodyNotThePitch) {
    Aim(Vec3(10, -30, 0));  // turned to +x, looking steeply down
    const Vec3 start = PlayerPos();
    TouchInput::SetAxis("Joystick Move Y", 1.0f);
    Seconds(0.5);
    const Vec3 d = PlayerPos() - start;
    // A full stick walks at the same 4 units a second as the button, so half a second gives 2
    // units, here along +x.
    EXPECT_NEAR(d.x, 2.0, 0.15);
    EXPECT_NEAR(d.z, 0.0, 0.05);
    EXPECT_NEAR(d.y, 0.0, 0.05);
}

TEST_F(Motor, SprintCrouchAndMultiplierSetTheSpeed) {
    struct Case {
        const char* button;
        float mult;
        float speed;
    };
    // The multiplier scales the chosen speed: walking at 4 with a multiplier of 2 gives 8.
    const Case cases[] = {{nullptr, 1, 4}, {"Sprint", 1, 7}, {"Crouch", 1, 2}, {nullptr, 2, 8}};
    auto& motor = Get<kit::PlayerMotor>("//Player");
    for (const Case& c : cases) {
        At("//Player").transform().SetPosition({0, 1, -20});
        // The transform was set directly, so physics must take over the new place before the motor
        // moves the body from it.
        engine::Physics::SyncTransforms();
        motor.moveSpeedMult = c.mult;
        if (c.button) TouchInput::SetButton(c.button, true);
        TouchInput::SetButton("Forward", true);
        Seconds(0.1);  // settle
        const float z0 = PlayerPos().z;
        Seconds(0.5);
        EXPECT_NEAR(PlayerPos().z - z0, c.speed * 0.5, 0.15) << (c.button ? c.button : "walk") << " x" << c.mult;
        // Releases the held buttons so that the next case does not inherit Sprint or Crouch; the
        // wait lets the motor act on the release.
        TouchInput::Reset();
        Seconds(0.1);
    }
}

TEST_F(Motor, SprintEndsWhenCancelledAndRecordsItsStop) {
    auto& motor = Get<kit::PlayerMotor>("//Player");
    At("//Player").transform().SetPosition({0, 1, -20});
    engine::Physics::SyncTransforms();
    TouchInput::SetButton("Forward", true);
    TouchInput::SetButton("Sprint", true);
    Seconds(0.2);
    ASSERT_TRUE(motor.sprintActive);
    motor.cancelSprint = true;
    Frames(1);
    EXPECT_FALSE(motor.sprintActive);
    EXPECT_NEAR(motor.sprintStopTime, engine::Time::time(), 0.02);
    Seconds(0.2);
    EXPECT_FALSE(motor.sprintActive) << "stays off while the sprint input is still held";
    TouchInput::SetButton("Sprint", false);
    // The release gets a frame of its own, so that the motor sees the input up before it goes down
    // again.
    Frames(1);
    TouchInput::SetButton("Sprint", true);
    Frames(2);
    EXPECT_TRUE(motor.sprintActive) << "a new press sprints again";
}

TEST_F(Motor, CrouchAndProneLowerTheView) {
    auto& view = At("//CameraParent").transform();
    const float standing = view.localPosition().y;
    TouchInput::SetButton("Crouch", true);
    Seconds(0.5);
    EXPECT_NEAR(view.localPosition().y, standing - 0.6f, 1e-4);
    // Crouch is still held here: prone wins over it, and lowers the view 1.2 below standing, not
    // 0.6 below the crouch.
    TouchInput::SetButton("Prone", true);
    Seconds(0.5);
    EXPECT_NEAR(view.localPosition().y, standing - 1.2f, 1e-4);
    EXPECT_TRUE(Get<kit::PlayerMotor>("//Player").prone);
    TouchInput::Reset();
    Seconds(0.5);
    EXPECT_NEAR(view.localPosition().y, standing, 1e-4);
}

TEST_F(Motor, JumpLeavesTheGroundAndLandsAgain) {
    auto& motor = Get<kit::PlayerMotor>("//Player");
    Seconds(0.2);
    const float y0 = PlayerPos().y;
    TouchInput::Press("Jump");
    Seconds(0.2);
    EXPECT_FALSE(motor.grounded);
    EXPECT_GT(PlayerPos().y, y0 + 0.4);
    Seconds(1.0);
    EXPECT_TRUE(motor.grounded);
    EXPECT_NEAR(PlayerPos().y, y0, 0.05);
    EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:kit_jump").size(), 1u);
}

TEST_F(Motor, LookInputTurnsBodyAndTiltsView) {
    TouchInput::SetAxis("Mouse X", 1.0f);
    TouchInput::SetAxis("Mouse Y", 1.0f);
    Frames(10);
    auto& look = Get<kit::LookController>("//CameraParent");
    // Ten frames at full input make 30 degrees, so 3 degrees a frame.
    EXPECT_NEAR(look.rotationX, 30, 1e-3);
    EXPECT_NEAR(look.rotationY, 30, 1e-3);
    const Vec3 f = At("//MainCamera").transform().forward();
    // At 30 degrees of turn and 30 of pitch, x is sin 30 * cos 30 = 0.43 and y is sin 30 = 0.5.
    EXPECT_GT(f.x, 0.4);
    EXPECT_GT(f.y, 0.4);
    Frames(30);
    EXPECT_NEAR(look.rotationY, look.maximumY, 1e-3) << "pitch stops at its limit";
}

TEST(InputFlagsDeadzone, ScalesFromTheEdgeOfTheDeadZone) {
    struct Case {
        float length, want;
    };
    for (Case c : {Case{0.19f, 0}, Case{0.2f, 0}, Case{0.6f, 0.5f}, Case{1.0f, 1.0f}}) {
        // (0.6, 0.8) has length 1, so the product has exactly the case's length. What lies beyond
        // the dead zone is stretched to the full range: (0.6 - 0.2) / (1 - 0.2) = 0.5.
        const engine::Vec2 v = kit::InputFlags::RadialDeadzone(engine::Vec2(0.6f, 0.8f) * c.length, 0.2f);
        EXPECT_NEAR(glm::length(v), c.want, 1e-5) << c.length;
        if (c.want > 0) EXPECT_NEAR(v.x / v.y, 0.75f, 1e-5) << "keeps the direction";
    }
}
