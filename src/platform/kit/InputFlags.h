#pragma once
// The player's input for one frame, as the kit reads it: held, pressed-this-frame and axis values
// published once per frame by the component on the player's object. The game's input mapping
// inherits this block and fills it with its own rules; the kit's default Update below is a plain
// mapping of the touch layer's action names, enough for a level played without the game.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"

namespace kit {

class InputFlags : public engine::Component {
public:
    bool fireHold = false, firePress = false, reloadPress = false, fireModePress = false;
    bool jumpHold = false, jumpPress = false, crouchHold = false, proneHold = false, sprintHold = false;
    bool zoomHold = false, zoomPress = false, leanLeftHold = false, leanRightHold = false;
    bool useHold = false, usePress = false, usePressUp = false;
    bool toggleCameraHold = false, toggleCameraDown = false, grenadeHold = false, deadzonePress = false;
    bool meleePress = false, flashlightPress = false, holsterPress = false, dropPress = false;
    bool bulletTimePress = false, helpPress = false, menuPress = false, pausePress = false;
    bool selectNextPress = false, selectPrevPress = false, selectGrenPress = false;
    bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false;
    bool selectWeap4Press = false, selectWeap5Press = false, selectWeap6Press = false;
    bool selectWeap7Press = false, selectWeap8Press = false, selectWeap9Press = false;
    bool selectWeap0Press = false;

    float mouseWheel = 0;
    bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
    float moveXButton = 0, moveYButton = 0;
    float deadzone = 0.2f;  // radial dead zone of both sticks; the motor uses it as its stick threshold
    float moveX = 0, moveY = 0;
    float lookX = 0, lookY = 0;
    bool xboxDpadLeftHold = false, xboxDpadRightHold = false, xboxDpadUpHold = false, xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false, xboxDpadRightPress = false, xboxDpadUpPress = false,
         xboxDpadDownPress = false;

    // The number key presses as one list: index 1..9 for "Select Weapon 1".."9", 0 for "Select Weapon 0".
    bool SelectWeaponPress(int number) const;

    void Update() override;

    // The stick dead zone: nothing inside it, then rising from 0 at its edge to 1 at full deflection.
    static engine::Vec2 RadialDeadzone(engine::Vec2 v, float deadzone);

private:
    bool dpadX_ = false, dpadY_ = false;  // the d-pad has reported its press on that axis
    bool dpadRight_ = false, dpadUp_ = false;  // the side it was pushed to
};

void RegisterInputFlags(engine::Registry& r);

}  // namespace kit
