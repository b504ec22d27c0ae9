#include "platform/kit/InputFlags.h"

#include <algorithm>
#include <cmath>

#include "platform/touch/TouchInput.h"

namespace kit {

using engine::Vec2;
using touch::TouchInput;

namespace {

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

float ButtonAxis(bool negative, bool positive) { return negative == positive ? 0.0f : (positive ? 1.0f : -1.0f); }

// A d-pad axis: holds follow the side it is pushed to; a press shows once per push.
void DpadAxis(float value, bool& negHold, bool& posHold, bool& negPress, bool& posPress, bool& latched,
              bool& lastPositive) {
    negPress = posPress = false;
    if (value == 0) {
        negHold = posHold = false;
        latched = false;
        return;
    }
    const bool positive = value > 0;
    if (latched && positive != lastPositive) latched = false;
    posHold = positive;
    negHold = !positive;
    if (!latched) {
        (positive ? posPress : negPress) = true;
        latched = true;
    }
    lastPositive = positive;
}

}  // namespace

Vec2 InputFlags::RadialDeadzone(Vec2 v, float dz) {
    const float m = glm::length(v);
    if (m < dz) return {0, 0};
    const Vec2 dir = m <= 0.00001f ? Vec2(0, 0) : v / m;
    const float span = 1 - dz;
    return span <= 0 ? dir : dir * ((m - dz) / span);
}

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
        default: return false;
    }
}

void InputFlags::Update() {
    leftHold = TouchInput::GetButton("Left");
    rightHold = TouchInput::GetButton("Right");
    forwardHold = TouchInput::GetButton("Forward");
    backHold = TouchInput::GetButton("Back");
    moveXButton = ButtonAxis(leftHold, rightHold);
    moveYButton = ButtonAxis(backHold, forwardHold);

    const Vec2 move = RadialDeadzone(
        {TouchInput::GetAxis("Joystick Move X"), TouchInput::GetAxis("Joystick Move Y")}, deadzone);
    const Vec2 look = RadialDeadzone(
        {TouchInput::GetAxis("Joystick Look X"), TouchInput::GetAxis("Joystick Look Y")}, deadzone);
    moveX = std::clamp(moveXButton + move.x, -1.0f, 1.0f);
    moveY = std::clamp(moveYButton + move.y, -1.0f, 1.0f);
    lookX = TouchInput::GetAxisRaw("Mouse X") + look.x;
    lookY = TouchInput::GetAxisRaw("Mouse Y") + look.y;

    fireHold = TouchInput::GetAxisRaw("Xbox R Trigger") > 0.1f || TouchInput::GetButton("Fire");
    zoomHold = TouchInput::GetAxisRaw("Xbox L Trigger") > 0.1f || TouchInput::GetButton("Zoom");

    DpadAxis(TouchInput::GetAxis("Xbox Dpad X"), xboxDpadLeftHold, xboxDpadRightHold, xboxDpadLeftPress,
             xboxDpadRightPress, dpadX_, dpadRight_);
    DpadAxis(TouchInput::GetAxis("Xbox Dpad Y"), xboxDpadDownHold, xboxDpadUpHold, xboxDpadDownPress,
             xboxDpadUpPress, dpadY_, dpadUp_);
    mouseWheel = TouchInput::GetAxis("Mouse Scroll Wheel");

    for (const HeldOrPressed& b : kButtons) {
        switch (b.kind) {
            case HeldOrPressed::Held: this->*b.field = TouchInput::GetButton(b.action); break;
            case HeldOrPressed::Pressed: this->*b.field = TouchInput::GetButtonDown(b.action); break;
            case HeldOrPressed::Released: this->*b.field = TouchInput::GetButtonUp(b.action); break;
        }
    }
}

void RegisterInputFlags(engine::Registry& r) {
    auto t = r.Add<InputFlags>("InputFlags");
    t.Field("fireHold", &InputFlags::fireHold)
        .Field("firePress", &InputFlags::firePress)
        .Field("reloadPress", &InputFlags::reloadPress)
        .Field("fireModePress", &InputFlags::fireModePress)
        .Field("jumpHold", &InputFlags::jumpHold)
        .Field("jumpPress", &InputFlags::jumpPress)
        .Field("crouchHold", &InputFlags::crouchHold)
        .Field("proneHold", &InputFlags::proneHold)
        .Field("sprintHold", &InputFlags::sprintHold)
        .Field("zoomHold", &InputFlags::zoomHold)
        .Field("zoomPress", &InputFlags::zoomPress)
        .Field("leanLeftHold", &InputFlags::leanLeftHold)
        .Field("leanRightHold", &InputFlags::leanRightHold)
        .Field("useHold", &InputFlags::useHold)
        .Field("usePress", &InputFlags::usePress)
        .Field("usePressUp", &InputFlags::usePressUp)
        .Field("toggleCameraHold", &InputFlags::toggleCameraHold)
        .Field("toggleCameraDown", &InputFlags::toggleCameraDown)
        .Field("grenadeHold", &InputFlags::grenadeHold)
        .Field("deadzonePress", &InputFlags::deadzonePress)
        .Field("meleePress", &InputFlags::meleePress)
        .Field("flashlightPress", &InputFlags::flashlightPress)
        .Field("holsterPress", &InputFlags::holsterPress)
        .Field("dropPress", &InputFlags::dropPress)
        .Field("bulletTimePress", &InputFlags::bulletTimePress)
        .Field("helpPress", &InputFlags::helpPress)
        .Field("menuPress", &InputFlags::menuPress)
        .Field("pausePress", &InputFlags::pausePress)
        .Field("selectNextPress", &InputFlags::selectNextPress)
        .Field("selectPrevPress", &InputFlags::selectPrevPress)
        .Field("selectGrenPress", &InputFlags::selectGrenPress)
        .Field("selectWeap1Press", &InputFlags::selectWeap1Press)
        .Field("selectWeap2Press", &InputFlags::selectWeap2Press)
        .Field("selectWeap3Press", &InputFlags::selectWeap3Press)
        .Field("selectWeap4Press", &InputFlags::selectWeap4Press)
        .Field("selectWeap5Press", &InputFlags::selectWeap5Press)
        .Field("selectWeap6Press", &InputFlags::selectWeap6Press)
        .Field("selectWeap7Press", &InputFlags::selectWeap7Press)
        .Field("selectWeap8Press", &InputFlags::selectWeap8Press)
        .Field("selectWeap9Press", &InputFlags::selectWeap9Press)
        .Field("selectWeap0Press", &InputFlags::selectWeap0Press)
        .Field("mouseWheel", &InputFlags::mouseWheel)
        .Field("leftHold", &InputFlags::leftHold)
        .Field("rightHold", &InputFlags::rightHold)
        .Field("forwardHold", &InputFlags::forwardHold)
        .Field("backHold", &InputFlags::backHold)
        .Field("moveXButton", &InputFlags::moveXButton)
        .Field("moveYButton", &InputFlags::moveYButton)
        .Field("deadzone", &InputFlags::deadzone)
        .Field("moveX", &InputFlags::moveX)
        .Field("moveY", &InputFlags::moveY)
        .Field("lookX", &InputFlags::lookX)
        .Field("lookY", &InputFlags::lookY)
        .Field("xboxDpadLeftHold", &InputFlags::xboxDpadLeftHold)
        .Field("xboxDpadRightHold", &InputFlags::xboxDpadRightHold)
        .Field("xboxDpadUpHold", &InputFlags::xboxDpadUpHold)
        .Field("xboxDpadDownHold", &InputFlags::xboxDpadDownHold)
        .Field("xboxDpadLeftPress", &InputFlags::xboxDpadLeftPress)
        .Field("xboxDpadRightPress", &InputFlags::xboxDpadRightPress)
        .Field("xboxDpadUpPress", &InputFlags::xboxDpadUpPress)
        .Field("xboxDpadDownPress", &InputFlags::xboxDpadDownPress);
}

}  // namespace kit
