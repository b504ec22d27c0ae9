/*
 * Reads the touch layer once per Update and turns it into plain fields that other code can read
 * until the next call. Movement buttons become -1, 0 or 1 and are added to the stick after its
 * dead zone, while look input adds mouse and stick. The d-pad axes become holds and one-frame
 * presses through latches kept between calls, and most other buttons are copied by a loop over a
 * table of member pointers. SelectWeaponPress only reads what the last Update wrote, and the
 * registration function publishes the same fields by name.
 */
#include "platform/kit/InputFlags.h"

#include <algorithm>
#include <cmath>

#include "platform/touch/TouchInput.h"

namespace kit {

using engine::Vec2;
using touch::TouchInput;

namespace {

// One row ties an action name to the bool it fills and to the kind of query that fills it. An
// action may take several rows: "Use" has three, for held, pressed and released. "Fire" and "Zoom"
// have only Pressed rows, because Update works out their holds from button and trigger together.
struct HeldOrPressed {
    const char* action;
    bool InputFlags::*field;
    enum Kind { Held, Pressed, Released } kind;
};

// The plain mapping: every published button by its action name.
const HeldOrPressed kButtons[] = {
    {"Fire", &InputFlags::firePress, HeldOrPressed::Pressed},
    {"Zoom", &InputFlags::zoomPress, HeldOrPressed::Pressed},
    {"Reload", &InputFlags::reloadPress, HeldOrPressed::Pressed},
    {"Fire Mode", &InputFlags::fireModePress, HeldOrPressed::Pressed},
    {"Jump", &InputFlags::jumpHold, HeldOrPressed::Held},
    {"Jump", &InputFlags::jumpPress, HeldOrPressed::Pressed},
    {"Crouch", &InputFlags::crouchHold, HeldOrPressed::Held},
    {"Prone", &InputFlags::proneHold, HeldOrPressed::Held},
    {"Sprint", &InputFlags::sprintHold, HeldOrPressed::Held},
    {"Lean Left", &InputFlags::leanLeftHold, HeldOrPressed::Held},
    {"Lean Right", &InputFlags::leanRightHold, HeldOrPressed::Held},
    {"Use", &InputFlags::useHold, HeldOrPressed::Held},
    {"Use", &InputFlags::usePress, HeldOrPressed::Pressed},
    {"Use", &InputFlags::usePressUp, HeldOrPressed::Released},
    {"Toggle Camera", &InputFlags::toggleCameraHold, HeldOrPressed::Held},
    {"Toggle Camera", &InputFlags::toggleCameraDown, HeldOrPressed::Pressed},
    {"Throw Grenade", &InputFlags::grenadeHold, HeldOrPressed::Held},
    {"Melee Attack", &InputFlags::meleePress, HeldOrPressed::Pressed},
    {"Toggle Flashlight", &InputFlags::flashlightPress, HeldOrPressed::Pressed},
    {"Holster Weapon", &InputFlags::holsterPress, HeldOrPressed::Pressed},
    {"Drop Weapon", &InputFlags::dropPress, HeldOrPressed::Pressed},
    {"Bullet Time", &InputFlags::bulletTimePress, HeldOrPressed::Pressed},
    {"Toggle Deadzone Aiming", &InputFlags::deadzonePress, HeldOrPressed::Pressed},
    {"Help", &InputFlags::helpPress, HeldOrPressed::Pressed},
    {"Main Menu", &InputFlags::menuPress, HeldOrPressed::Pressed},
    {"Pause", &InputFlags::pausePress, HeldOrPressed::Pressed},
    {"Select Next Weapon", &InputFlags::selectNextPress, HeldOrPressed::Pressed},
    {"Select Previous Weapon", &InputFlags::selectPrevPress, HeldOrPressed::Pressed},
    {"Select Next Grenade", &InputFlags::selectGrenPress, HeldOrPressed::Pressed},
    {"Select Weapon 1", &InputFlags::selectWeap1Press, HeldOrPressed::Pressed},
    {"Select Weapon 2", &InputFlags::selectWeap2Press, HeldOrPressed::Pressed},
    {"Select Weapon 3", &InputFlags::selectWeap3Press, HeldOrPressed::Pressed},
    {"Select Weapon 4", &InputFlags::selectWeap4Press, HeldOrPressed::Pressed},
    {"Select Weapon 5", &InputFlags::selectWeap5Press, HeldOrPressed::Pressed},
    {"Select Weapon 6", &InputFlags::selectWeap6Press, HeldOrPressed::Pressed},
    {"Select Weapon 7", &InputFlags::selectWeap7Press, HeldOrPressed::Pressed},
    {"Select Weapon 8", &InputFlags::selectWeap8Press, HeldOrPressed::Pressed},
    {"Select Weapon 9", &InputFlags::selectWeap9Press, HeldOrPressed::Pressed},
    {"Select Weapon 0", &InputFlags::selectWeap0Press, HeldOrPressed::Pressed},
};

// Both sides held cancel out: left and right together give 0, the same as neither.
float ButtonAxis(bool negative, bool positive) { return negative == positive ? 0.0f : (positive ? 1.0f : -1.0f); }

// A d-pad axis: holds follow the side it is pushed to; a press shows once per push.
void DpadAxis(float value, bool& negHold, bool& posHold, bool& negPress, bool& posPress, bool& latched,
              bool& lastPositive) {
    // Presses are cleared on each call, so one set by the previous call lasts a single frame.
    negPress = posPress = false;
    // Only exactly 0 counts as centred; the smallest other value is already a push. Clearing the
    // latch here lets the next push to the same side report a press again.
    if (value == 0) {
        negHold = posHold = false;
        latched = false;
        return;
    }
    // For the values 0, 1, 1, -1 in successive calls, posPress is set in the second, no press in
    // the third, and negPress in the fourth.
    const bool positive = value > 0;
    // A jump straight from one side to the other, with no 0 in between, is a new push and has to
    // report its own press.
    if (latched && positive != lastPositive) latched = false;
    posHold = positive;
    negHold = !positive;
    // While latched the side is still held but its press has been shown, so only the hold flags
    // stay set.
    if (!latched) {
        (positive ? posPress : negPress) = true;
        latched = true;
    }
    // Stored last, since the side comparison above needs the value from the previous call.
    lastPositive = positive;
}

}  // namespace

// Works on the length of the vector, not on each axis, so the stick's direction is kept. With dz
// 0.2, (0.6, 0) gives (0.6 - 0.2) / 0.8 = 0.5 along x, while (0.1, 0.1), length about 0.14, gives
// zero. Input longer than 1 also comes out longer than 1, so the caller clamps where it needs a
// limit.
Vec2 InputFlags::RadialDeadzone(Vec2 v, float dz) {
    const float m = glm::length(v);
    if (m < dz) return {0, 0};
    // With dz at 0 a centred stick gets past the test above, and dividing by its zero length would
    // give NaN.
    const Vec2 dir = m <= 0.00001f ? Vec2(0, 0) : v / m;
    const float span = 1 - dz;
    // A dead zone of 1 or more leaves no range to rescale, so the bare direction is returned
    // instead of dividing by zero or flipping the sign.
    return span <= 0 ? dir : dir * ((m - dz) / span);
}

// Looks up the stored flag and does not ask the touch layer, so the answer stays the same until
// the next Update.
bool InputFlags::SelectWeaponPress(int number) const {
    switch (number) {
        case 0: return selectWeap0Press;
        case 1: return selectWeap1Press;
        case 2: return selectWeap2Press;
        case 3: return selectWeap3Press;
        case 4: return selectWeap4Press;
        case 5: return selectWeap5Press;
        case 6: return selectWeap6Press;
        case 7: return selectWeap7Press;
        case 8: return selectWeap8Press;
        case 9: return selectWeap9Press;
        // Numbers outside 0..9 simply count as not pressed, so a caller needs no range check of
        // its own.
        default: return false;
    }
}

// The public flags and axis values are overwritten on each call, so a value set from outside lasts
// only until the next one; deadzone is read here and not changed. The latches must survive between
// calls, and a second call in one frame would clear the d-pad presses set by the first.
void InputFlags::Update() {
    leftHold = TouchInput::GetButton("Left");
    rightHold = TouchInput::GetButton("Right");
    forwardHold = TouchInput::GetButton("Forward");
    backHold = TouchInput::GetButton("Back");
    // The negative side goes first: left and back give -1, right and forward give 1.
    moveXButton = ButtonAxis(leftHold, rightHold);
    moveYButton = ButtonAxis(backHold, forwardHold);

    // Both axes go in as one vector, so a push of (0.15, 0.15), length about 0.21, passes a dead
    // zone of 0.2 although neither axis would alone.
    const Vec2 move = RadialDeadzone(
        {TouchInput::GetAxis("Joystick Move X"), TouchInput::GetAxis("Joystick Move Y")}, deadzone);
    const Vec2 look = RadialDeadzone(
        {TouchInput::GetAxis("Joystick Look X"), TouchInput::GetAxis("Joystick Look Y")}, deadzone);
    // Stick and buttons add up, then are limited: button 1 with stick 0.5 gives 1, and button 1
    // with stick -0.5 gives 0.5. Each axis is clamped on its own, so a full diagonal from the
    // buttons is (1, 1), longer than 1.
    moveX = std::clamp(moveXButton + move.x, -1.0f, 1.0f);
    moveY = std::clamp(moveYButton + move.y, -1.0f, 1.0f);
    // Look input is left unclamped, since a fast mouse movement may be far larger than a stick's
    // range and cutting it would lose part of the turn.
    lookX = TouchInput::GetAxisRaw("Mouse X") + look.x;
    lookY = TouchInput::GetAxisRaw("Mouse Y") + look.y;

    // The trigger is an analogue axis, so it counts as held only above 0.1, which ignores a light
    // touch or resting noise. Either source is enough to hold.
    fireHold = TouchInput::GetAxisRaw("Xbox R Trigger") > 0.1f || TouchInput::GetButton("Fire");
    zoomHold = TouchInput::GetAxisRaw("Xbox L Trigger") > 0.1f || TouchInput::GetButton("Zoom");

    // The reference arguments run negative side before positive, holds before presses, then the
    // latch and the last side. They are all bools, so a swapped pair would still compile.
    DpadAxis(TouchInput::GetAxis("Xbox Dpad X"), xboxDpadLeftHold, xboxDpadRightHold, xboxDpadLeftPress,
             xboxDpadRightPress, dpadX_, dpadRight_);
    // Down is the negative side here. This axis has its own latch and side, so a press on one axis
    // does not use up a press on the other.
    DpadAxis(TouchInput::GetAxis("Xbox Dpad Y"), xboxDpadDownHold, xboxDpadUpHold, xboxDpadDownPress,
             xboxDpadUpPress, dpadY_, dpadUp_);
    mouseWheel = TouchInput::GetAxis("Mouse Scroll Wheel");

    // A new plain button needs only a bool in the class and a row in the table; this loop picks it
    // up through the member pointer. A flag filled above should not also get a row, since the loop
    // runs last and would overwrite it.
    for (const HeldOrPressed& b : kButtons) {
        switch (b.kind) {
            case HeldOrPressed::Held: this->*b.field = TouchInput::GetButton(b.action); break;
            case HeldOrPressed::Pressed: this->*b.field = TouchInput::GetButtonDown(b.action); break;
            // Set for the release, so "Use" can act on letting go as well as on pressing.
            case HeldOrPressed::Released: this->*b.field = TouchInput::GetButtonUp(b.action); break;
        }
    }
}

// deadzone is the one entry added with Field, as a setting that Update reads; the values Update
// rewrites are added with State. The d-pad latches are private bookkeeping and are not registered.
void RegisterInputFlags(engine::Registry& r) {
    auto t = r.Add<InputFlags>("InputFlags");
    t.State("fireHold", &InputFlags::fireHold, "the fire input is held")
        .State("firePress", &InputFlags::firePress, "the fire input went down this frame")
        .State("reloadPress", &InputFlags::reloadPress, "reload was pressed this frame")
        .State("fireModePress", &InputFlags::fireModePress, "the fire-mode switch was pressed this frame")
        .State("jumpHold", &InputFlags::jumpHold, "the jump input is held")
        .State("jumpPress", &InputFlags::jumpPress, "jump was pressed this frame")
        .State("crouchHold", &InputFlags::crouchHold, "the crouch input is held")
        .State("proneHold", &InputFlags::proneHold, "the prone input is held")
        .State("sprintHold", &InputFlags::sprintHold, "the sprint input is held")
        .State("zoomHold", &InputFlags::zoomHold, "the zoom input is held")
        .State("zoomPress", &InputFlags::zoomPress, "zoom was pressed this frame")
        .State("leanLeftHold", &InputFlags::leanLeftHold, "the lean-left input is held")
        .State("leanRightHold", &InputFlags::leanRightHold, "the lean-right input is held")
        .State("useHold", &InputFlags::useHold, "the use input is held")
        .State("usePress", &InputFlags::usePress, "use was pressed this frame")
        .State("usePressUp", &InputFlags::usePressUp, "the use input was let go this frame")
        .State("toggleCameraHold", &InputFlags::toggleCameraHold, "the camera-toggle input is held")
        .State("toggleCameraDown", &InputFlags::toggleCameraDown, "the camera toggle was pressed this frame")
        .State("grenadeHold", &InputFlags::grenadeHold, "the grenade input is held")
        .State("deadzonePress", &InputFlags::deadzonePress, "the dead-zone aiming toggle was pressed this frame")
        .State("meleePress", &InputFlags::meleePress, "melee was pressed this frame")
        .State("flashlightPress", &InputFlags::flashlightPress, "the flashlight input was pressed this frame")
        .State("holsterPress", &InputFlags::holsterPress, "holster was pressed this frame")
        .State("dropPress", &InputFlags::dropPress, "drop weapon was pressed this frame")
        .State("bulletTimePress", &InputFlags::bulletTimePress, "bullet time was pressed this frame")
        .State("helpPress", &InputFlags::helpPress, "the help input was pressed this frame")
        .State("menuPress", &InputFlags::menuPress, "the kit menu input was pressed this frame")
        .State("pausePress", &InputFlags::pausePress, "pause was pressed this frame")
        .State("selectNextPress", &InputFlags::selectNextPress, "next weapon was pressed this frame")
        .State("selectPrevPress", &InputFlags::selectPrevPress, "previous weapon was pressed this frame")
        .State("selectGrenPress", &InputFlags::selectGrenPress, "the grenade select was pressed this frame")
        .State("selectWeap1Press", &InputFlags::selectWeap1Press, "the select-weapon-1 input was pressed this frame")
        .State("selectWeap2Press", &InputFlags::selectWeap2Press, "the select-weapon-2 input was pressed this frame")
        .State("selectWeap3Press", &InputFlags::selectWeap3Press, "the select-weapon-3 input was pressed this frame")
        .State("selectWeap4Press", &InputFlags::selectWeap4Press, "the select-weapon-4 input was pressed this frame")
        .State("selectWeap5Press", &InputFlags::selectWeap5Press, "the select-weapon-5 input was pressed this frame")
        .State("selectWeap6Press", &InputFlags::selectWeap6Press, "the select-weapon-6 input was pressed this frame")
        .State("selectWeap7Press", &InputFlags::selectWeap7Press, "the select-weapon-7 input was pressed this frame")
        .State("selectWeap8Press", &InputFlags::selectWeap8Press, "the select-weapon-8 input was pressed this frame")
        .State("selectWeap9Press", &InputFlags::selectWeap9Press, "the select-weapon-9 input was pressed this frame")
        .State("selectWeap0Press", &InputFlags::selectWeap0Press, "the select-weapon-0 input was pressed this frame")
        .State("mouseWheel", &InputFlags::mouseWheel, "scroll input this frame; weapon selection reads it")
        .State("leftHold", &InputFlags::leftHold, "the left movement button is held")
        .State("rightHold", &InputFlags::rightHold, "the right movement button is held")
        .State("forwardHold", &InputFlags::forwardHold, "the forward movement button is held")
        .State("backHold", &InputFlags::backHold, "the back movement button is held")
        .State("moveXButton", &InputFlags::moveXButton, "sideways movement from the buttons: -1, 0 or 1")
        .State("moveYButton", &InputFlags::moveYButton, "forward movement from the buttons: -1, 0 or 1")
        .Field("deadzone", &InputFlags::deadzone,
               "radial dead zone of both sticks, 0..1; the motor and the sights use it as their stick threshold")
        .State("moveX", &InputFlags::moveX,
               "sideways movement this frame, -1 (left) .. 1 (right), stick and buttons combined")
        .State("moveY", &InputFlags::moveY,
               "forward movement this frame, -1 (back) .. 1 (forward), stick and buttons combined")
        .State("lookX", &InputFlags::lookX, "horizontal look input this frame (mouse and stick combined, not clamped)")
        .State("lookY", &InputFlags::lookY, "vertical look input this frame (mouse and stick combined, not clamped)")
        .State("xboxDpadLeftHold", &InputFlags::xboxDpadLeftHold, "the controller's d-pad left is held")
        .State("xboxDpadRightHold", &InputFlags::xboxDpadRightHold, "the controller's d-pad right is held")
        .State("xboxDpadUpHold", &InputFlags::xboxDpadUpHold, "the controller's d-pad up is held")
        .State("xboxDpadDownHold", &InputFlags::xboxDpadDownHold, "the controller's d-pad down is held")
        .State("xboxDpadLeftPress", &InputFlags::xboxDpadLeftPress,
               "the controller's d-pad left was pressed this frame")
        .State("xboxDpadRightPress", &InputFlags::xboxDpadRightPress,
               "the controller's d-pad right was pressed this frame")
        .State("xboxDpadUpPress", &InputFlags::xboxDpadUpPress, "the controller's d-pad up was pressed this frame")
        .State("xboxDpadDownPress", &InputFlags::xboxDpadDownPress,
               "the controller's d-pad down was pressed this frame");
}

}  // namespace kit
