/*
 * Checks the touch input state as the game reads it: buttons with their held, down and up flags,
 * axes, and the table of known action names. The tests write through SetButton, Press and SetAxis,
 * call BeginFrame to step to the next frame, and read back with Read. Button writes show up once
 * BeginFrame has run, so the number and place of those calls is what the button tests are about.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/touch/Actions.h"
#include "platform/touch/TouchInput.h"
#include "support/Services.h"

using touch::TouchInput;

namespace {

// The defaulted comparison lets a whole frame, or a vector of frames, be checked with one
// EXPECT_EQ.
struct FrameState {
    bool held, down, up;
    bool operator==(const FrameState&) const = default;
};

FrameState Read(const char* action) {
    return {TouchInput::GetButton(action), TouchInput::GetButtonDown(action), TouchInput::GetButtonUp(action)};
}

// GoogleTest builds a new fixture object for each test, so the bound services are made anew and
// torn down around it.
class TouchInputTest : public ::testing::Test {
protected:
    testsupport::BoundServices services;
};

}  // namespace

// Held, pressed and released through a hold of three frames: each edge shows in exactly one frame.
TEST_F(TouchInputTest, HoldAndReleaseGiveOneFrameEdges) {
    TouchInput::SetButton("Fire", true);
    std::vector<FrameState> seen;
    for (int frame = 0; frame < 3; ++frame) {
        TouchInput::BeginFrame();
        seen.push_back(Read("Fire"));
    }
    // The release is written after the third held frame has been read, so its up edge belongs to
    // the fourth frame.
    TouchInput::SetButton("Fire", false);
    TouchInput::BeginFrame();
    seen.push_back(Read("Fire"));
    TouchInput::BeginFrame();
    seen.push_back(Read("Fire"));

    // Frame by frame: pressed, held, held, released, at rest. The fifth entry shows that the up
    // edge does not last into a second frame.
    const std::vector<FrameState> want = {
        {true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}, {false, false, false}};
    EXPECT_EQ(seen, want);
}

// A press written between two frames is held for one frame and released in the next, so a tap
// shorter than a frame is never lost.
TEST_F(TouchInputTest, PressIsOneFrameTap) {
    TouchInput::Press("Jump");
    EXPECT_EQ(Read("Jump"), (FrameState{false, false, false})) << "nothing shows before the frame begins";
    TouchInput::BeginFrame();
    EXPECT_EQ(Read("Jump"), (FrameState{true, true, false}));
    TouchInput::BeginFrame();
    EXPECT_EQ(Read("Jump"), (FrameState{false, false, true}));
    TouchInput::BeginFrame();
    EXPECT_EQ(Read("Jump"), (FrameState{false, false, false}));
}

// Pressing a button that is already held gives no second down edge; it is released after one frame.
TEST_F(TouchInputTest, PressWhileHeldHasNoNewDownEdge) {
    TouchInput::SetButton("Use", true);
    TouchInput::BeginFrame();
    // The button is already down from the frame before, so this press changes just when it ends:
    // one more held frame, then the up edge.
    TouchInput::Press("Use");
    TouchInput::BeginFrame();
    EXPECT_EQ(Read("Use"), (FrameState{true, false, false}));
    TouchInput::BeginFrame();
    EXPECT_EQ(Read("Use"), (FrameState{false, false, true}));
}

// Holding again after a press cancels its automatic release.
TEST_F(TouchInputTest, HoldAfterPressKeepsTheButtonDown) {
    TouchInput::Press("Sprint");
    // Without the cancelling, the tap would have ended in the second of the three frames below,
    // and the read after the third would show the button at rest.
    TouchInput::SetButton("Sprint", true);
    for (int frame = 0; frame < 3; ++frame) TouchInput::BeginFrame();
    EXPECT_EQ(Read("Sprint"), (FrameState{true, false, false}));
}

// Values outside -1 to 1 are cut to the nearer end, while NaN and infinity read as 0 and not as an
// end of the range. The cases share one axis, so each write must also replace the value before it.
TEST_F(TouchInputTest, AxesStayUntilChangedAndAreBounded) {
    struct Case {
        float written;
        float read;
    };
    const Case cases[] = {{0.5f, 0.5f}, {-0.25f, -0.25f}, {3.0f, 1.0f}, {-7.0f, -1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases) {
        TouchInput::SetAxis("Joystick Move X", c.written);
        TouchInput::BeginFrame();
        // Two frames pass without a new write, which shows that an axis keeps its value where a
        // button edge would have gone.
        TouchInput::BeginFrame();
        EXPECT_FLOAT_EQ(TouchInput::GetAxis("Joystick Move X"), c.read) << "written " << c.written;
        EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Joystick Move X"), c.read) << "written " << c.written;
    }
}

// There is no BeginFrame here: an axis value can be read as soon as it is written, unlike a
// button.
TEST_F(TouchInputTest, MouseDeltasAreNotCutToTheStickRange) {
    TouchInput::SetAxis("Mouse X", 12.5f);
    TouchInput::SetAxis("Mouse Scroll Wheel", -3);
    EXPECT_FLOAT_EQ(TouchInput::GetAxisRaw("Mouse X"), 12.5f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Mouse Scroll Wheel"), -3);
}

// Nothing is written in this test, so a value left over from an earlier one would make it fail.
TEST_F(TouchInputTest, UnknownOrUnwrittenActionsReadAsRest) {
    TouchInput::BeginFrame();
    EXPECT_EQ(Read("Reload"), (FrameState{false, false, false}));
    EXPECT_EQ(TouchInput::GetAxis("Mouse X"), 0.0f);
}

TEST_F(TouchInputTest, ResetDropsEveryState) {
    TouchInput::SetButton("Fire", true);
    TouchInput::SetAxis("Mouse Y", 0.7f);
    TouchInput::BeginFrame();
    // Fire is held at this point. The frame after the reset must show no up edge either, so a
    // reset is not the same as letting go.
    TouchInput::Reset();
    TouchInput::BeginFrame();
    EXPECT_EQ(Read("Fire"), (FrameState{false, false, false}));
    EXPECT_EQ(TouchInput::GetAxis("Mouse Y"), 0.0f);
}

TEST(TouchActions, KnowsTheGamesActionNames) {
    for (const char* name : {"Fire", "Jump", "Crouch", "Select Weapon 1", "Select Weapon 0", "Use", "Main Menu",
                             "Toggle Deadzone Aiming"})
        EXPECT_TRUE(touch::IsButtonAction(name)) << name;
    for (const char* name : {"Joystick Move X", "Mouse Y", "Xbox R Trigger", "Mouse Scroll Wheel"})
        EXPECT_TRUE(touch::IsAxisAction(name)) << name;
    // A misspelt name has to be refused, and the two kinds of action must not overlap.
    EXPECT_FALSE(touch::IsButtonAction("Fier"));
    EXPECT_FALSE(touch::IsButtonAction("Mouse X")) << "an axis is not a button";
    EXPECT_FALSE(touch::IsAxisAction("Fire"));
    // Adding or removing a button action means changing this count too.
    EXPECT_EQ(touch::ButtonActions().size(), 39u);
}
