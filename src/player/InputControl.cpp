/*
 * Turns the touch layer's buttons and axes into the input flags that the player and the kit read.
 * Update first casts the crosshair ray for the enemy indicator, then, if there is a player who is
 * not restarting, fills in movement, look, fire and button flags, and last clears the combat ones
 * if the player is down. The ray's answer is kept for the frame so that auto-fire can use it
 * without a second cast. Auto-fire works by setting fireHold, so its readers see an ordinary held
 * fire button. ApplyScopeView stands apart from Update: the weapon's late step calls it.
 */
#include "player/InputControl.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/physics/Physics.h"
#include "platform/touch/TouchInput.h"
#include "player/FPSPlayer.h"

namespace game {

using engine::Vec2;
using touch::TouchInput;

// Only the game's player counts: a bare kit contract beside the mapping leaves the input guarded.
void InputControl::Start() { FPSPlayerComponent = gameObject().GetComponent<FPSPlayer>(); }

// The factors 0.125 and 8 cancel out, leaving input * |input| * 60 * smoothDeltaTime. At 60 fps a
// deflection of 0.5 gives 0.25 and -0.5 gives -0.25, while full deflection stays 1. Small
// movements become finer, and the absolute value keeps the sign that a plain square would lose.
float InputControl::AccelerateInput(float input, float smoothDeltaTime) {
    return input * 0.125f * (std::abs(input) * 8.0f) * smoothDeltaTime * 60.0f;
}

// The ray has no length limit, so the indicator answers at any distance and auto-fire has to apply
// its own range. Without a camera it reports no hit and leaves the hit record untouched.
bool InputControl::CrosshairRay(engine::RaycastHit& hit) const {
    if (!MainCamra) return false;
    const engine::Transform& cam = MainCamra->transform();
    return engine::Physics::Raycast(cam.position(), cam.forward(), engine::kInfinity, hit);
}

bool InputControl::UpdateEnemyIndicator(engine::RaycastHit& hit, bool& struck) {
    // The indicator needs both; each missing one is told once rather than every frame.
    const bool camera = missingRefs_.Check(*this, MainCamra.get(), "MainCamra", "no enemy indicator");
    // The camera's check was already made and stored, so both references are checked even when one
    // fails; two calls joined by || could skip the second.
    if (!missingRefs_.Check(*this, AimCrossshare.get(), "AimCrossshare", "no enemy indicator") || !camera) return false;
    struck = CrosshairRay(hit);
    if (struck && hit.collider)
        AimCrossshare->gameObject().SetActive(hit.collider->gameObject().tag == "Flesh");
    return true;
}

void InputControl::Update() {
    engine::RaycastHit indicatorHit;
    bool indicatorStruck = false;
    // This runs ahead of the restart check below, so the indicator keeps following the view during
    // a restart or without a player.
    const bool looked = UpdateEnemyIndicator(indicatorHit, indicatorStruck);

    // The early return leaves the other flags at their last values; fireHold alone is cleared, so
    // a held trigger does not go on firing through the restart.
    if (!FPSPlayerComponent || FPSPlayerComponent->restarting) {
        fireHold = false;
        return;
    }

    leftHold = TouchInput::GetButton("Left");
    rightHold = TouchInput::GetButton("Right");
    forwardHold = TouchInput::GetButton("Forward");
    backHold = TouchInput::GetButton("Back");
    // Opposite buttons held together cancel out: left and right both down give 0, as does neither.
    moveXButton = (leftHold == rightHold) ? 0.0f : (leftHold ? -1.0f : 1.0f);
    moveYButton = (forwardHold == backHold) ? 0.0f : (forwardHold ? 1.0f : -1.0f);

    moveInput = RadialDeadzone({TouchInput::GetAxis("Joystick Move X"), TouchInput::GetAxis("Joystick Move Y")},
                               deadzone);

    const float smooth = engine::Time::smoothDeltaTime();
    // The stick is accelerated before the dead zone is applied, so the dead zone is measured
    // against the squared value: at 60 fps a deflection of 0.5 is tested as 0.25.
    const Vec2 look{AccelerateInput(TouchInput::GetAxis("Joystick Look X"), smooth),
                    AccelerateInput(TouchInput::GetAxis("Joystick Look Y"), smooth)};
    lookInput = RadialDeadzone(look, deadzone);

    // Buttons and stick add up, so the sum is clamped: the right button (1) with the stick at 0.6
    // gives 1, not 1.6. The look sums below are not clamped.
    moveX = std::clamp(moveXButton + moveInput.x, -1.0f, 1.0f);
    moveY = std::clamp(moveYButton + moveInput.y, -1.0f, 1.0f);
    lookX = TouchInput::GetAxisRaw("Mouse X") + lookInput.x;
    lookY = TouchInput::GetAxisRaw("Mouse Y") + lookInput.y;

    // A manual shot takes precedence over auto-fire. The threshold ignores a trigger that does not
    // rest quite at zero: 0.05 does not fire, 0.2 does.
    if (TouchInput::GetAxisRaw("Xbox R Trigger") > kTriggerThreshold || TouchInput::GetButton("Fire")) {
        fireHold = true;
    } else if (onbutt.empty()) {
        fireHold = false;
    } else {
        // Since the indicator's ray only a HUD image was shown or hidden and inputs were read: where
        // the indicator looked this frame, the same ray would strike the same body.
        engine::RaycastHit again;
        // When the indicator cast no ray because its image or the camera is missing, auto-fire
        // casts its own. A missing image therefore does not stop auto-fire, but a missing camera
        // does, since that ray reports no hit.
        const bool struck = looked ? indicatorStruck : CrosshairRay(again);
        const engine::RaycastHit& hit = looked ? indicatorHit : again;
        if (!struck || !hit.collider || hit.collider->gameObject().tag != "Flesh") {
            fireHold = false;
        } else if (engine::GameObject* body = hit.gameObject()) {
            // The distance runs from this object to the struck object's own position, not to the
            // point the ray hit. With auto-fire on, a body 15 units away is fired at, and one at
            // exactly 20 still counts.
            const float distance = glm::length(transform().position() - body->transform().position());
            // Beyond the range fireHold keeps last frame's value.
            if (distance <= kAutoFireRange) fireHold = onoff;
        }
    }

    zoomHold = TouchInput::GetAxisRaw("Xbox L Trigger") > kTriggerThreshold || TouchInput::GetButton("Zoom");

    // Left is the negative side of this axis and right the positive one; the argument order must
    // match the negative-then-positive pairs that UpdateDpad expects.
    UpdateDpad(TouchInput::GetAxis("Xbox Dpad X"), xboxDpadLeftHold, xboxDpadRightHold, xboxDpadLeftPress,
               xboxDpadRightPress, xbdpLstate, xbdpRstate);
    UpdateDpad(TouchInput::GetAxis("Xbox Dpad Y"), xboxDpadDownHold, xboxDpadUpHold, xboxDpadDownPress,
               xboxDpadUpPress, xbdpDstate, xbdpUstate);

    mouseWheel = TouchInput::GetAxis("Mouse Scroll Wheel");

    // The flags from here to the weapon numbers are assigned afresh on each full pass, so a press
    // seen in one such frame is not carried into the next.
    firePress = TouchInput::GetButtonDown("Fire");
    zoomPress = TouchInput::GetButtonDown("Zoom");
    reloadPress = TouchInput::GetButtonDown("Reload");
    fireModePress = TouchInput::GetButtonDown("Fire Mode");
    jumpHold = TouchInput::GetButton("Jump");
    jumpPress = TouchInput::GetButtonDown("Jump");
    crouchHold = TouchInput::GetButton("Crouch");
    proneHold = TouchInput::GetButton("Prone");
    sprintHold = TouchInput::GetButton("Sprint");
    leanLeftHold = TouchInput::GetButton("Lean Left");
    leanRightHold = TouchInput::GetButton("Lean Right");
    useHold = TouchInput::GetButton("Use");
    usePress = TouchInput::GetButtonDown("Use");
    usePressUp = TouchInput::GetButtonUp("Use");
    toggleCameraHold = TouchInput::GetButton("Toggle Camera");
    toggleCameraDown = TouchInput::GetButtonDown("Toggle Camera");
    grenadeHold = TouchInput::GetButton("Throw Grenade");
    meleePress = TouchInput::GetButtonDown("Melee Attack");
    flashlightPress = TouchInput::GetButtonDown("Toggle Flashlight");
    holsterPress = TouchInput::GetButtonDown("Holster Weapon");
    dropPress = TouchInput::GetButtonDown("Drop Weapon");
    bulletTimePress = TouchInput::GetButtonDown("Bullet Time");
    deadzonePress = TouchInput::GetButtonDown("Toggle Deadzone Aiming");
    helpPress = TouchInput::GetButtonDown("Help");
    menuPress = TouchInput::GetButtonDown("Main Menu");
    pausePress = TouchInput::GetButtonDown("Pause");
    selectNextPress = TouchInput::GetButtonDown("Select Next Weapon");
    selectPrevPress = TouchInput::GetButtonDown("Select Previous Weapon");
    selectGrenPress = TouchInput::GetButtonDown("Select Next Grenade");
    bool* numbers[] = {&selectWeap1Press, &selectWeap2Press, &selectWeap3Press, &selectWeap4Press, &selectWeap5Press,
                       &selectWeap6Press, &selectWeap7Press, &selectWeap8Press, &selectWeap9Press};
    // The array order ties each flag to its button: index 0 is "Select Weapon 1" and index 8 is
    // "Select Weapon 9". Weapon 0 is read separately.
    for (int i = 0; i < 9; ++i) *numbers[i] = TouchInput::GetButtonDown("Select Weapon " + std::to_string(i + 1));
    selectWeap0Press = TouchInput::GetButtonDown("Select Weapon 0");

    // This has to stay last: a combat flag assigned after it would get through while the player is
    // down.
    if (FPSPlayerComponent->IsDown()) DropCombatInput();
}

// A player who is down fights no more: the weapons, the grenade and use take no input. The view still
// turns and the panels' buttons still answer.
void InputControl::DropCombatInput() {
    // Movement, jump, crouch, prone, sprint, lean, camera, help, menu and pause flags are left out
    // of the list and keep what Update read. Clearing fireHold also means that auto-fire's kept
    // value starts from false in the next frame.
    for (bool* flag : {&fireHold, &firePress, &reloadPress, &fireModePress, &zoomHold, &zoomPress, &useHold,
                       &usePress, &usePressUp, &grenadeHold, &meleePress, &holsterPress, &dropPress,
                       &bulletTimePress, &selectNextPress, &selectPrevPress, &selectGrenPress, &selectWeap1Press,
                       &selectWeap2Press, &selectWeap3Press, &selectWeap4Press, &selectWeap5Press,
                       &selectWeap6Press, &selectWeap7Press, &selectWeap8Press, &selectWeap9Press,
                       &selectWeap0Press})
        *flag = false;
    mouseWheel = 0;
}

// One d-pad axis: the axis is read once for "above 0" and, failing that, again for "below 0". A press
// is reported once per push; the latch clears at 0 or on the opposite side.
void InputControl::UpdateDpad(float axis, bool& negHold, bool& posHold, bool& negPress, bool& posPress,
                              bool& negState, bool& posState) {
    // With the axis at 1 for three frames, posHold is true in all three, but posPress is true only
    // in the first, because posState is set by then.
    if (axis > 0) {
        posHold = true;
        negHold = false;
        negState = false;
        posPress = !posState;
        posState = true;
    } else if (axis < 0) {
        negHold = true;
        posHold = false;
        posState = false;
        negPress = !negState;
        negState = true;
    } else {
        // Returning to the centre clears the latches, which lets the next push on either side
        // count as a new press.
        negHold = posHold = false;
        negPress = posPress = false;
        negState = posState = false;
    }
}

void InputControl::OnOffMehtod() {
    // The switch flips before the picture is looked up, so auto-fire still changes when the button
    // or its image is missing; only the picture stays behind.
    onoff = !onoff;
    if (!missingRefs_.Check(*this, Sourcebutton.get(), "Sourcebutton", "the auto-fire picture stays as it is")) return;
    auto* image = Sourcebutton->gameObject().GetComponent<engine::Image>();
    if (!image) {
        engine::Log::Error("InputControl: the auto-fire button has no image");
        return;
    }
    image->overrideSprite = onoff ? onbutt : offbutt;
}

// The scope pictures and the four models always get opposite states, so one call with false fully
// restores the normal view. The weapon makes that call on every unfrozen frame, not just when the
// zoom changes.
void InputControl::ApplyScopeView(bool scoped) const {
    using engine::SetShown;
    SetShown(ScopeImage1, scoped);
    SetShown(ScopeImage2, scoped);
    SetShown(Sniper_Anim, !scoped);
    SetShown(ArmMesh1, !scoped);
    SetShown(ArmMesh2, !scoped);
    SetShown(Sniper_Anim2, !scoped);
}

void RegisterInputControl(engine::Registry& r) {
    using C = InputControl;
    // The quoted names are the ones the registry knows these members by, so their spelling, odd as
    // it is, is separate from the C++ names and must match whatever refers to them.
    r.Add<C, kit::InputFlags>("InputControl")
        .Field("MainCamra", &C::MainCamra, "the main camera; the crosshair ray starts there and runs along its view")
        .Field("Sniper_Anim", &C::Sniper_Anim,
               "the sniper rifle's model, shown in the normal view and hidden in the scope view")
        .Field("ArmMesh1", &C::ArmMesh1, "the arms' first mesh, hidden in the scope view")
        .Field("ArmMesh2", &C::ArmMesh2, "the arms' second mesh, hidden in the scope view")
        .Field("Sniper_Anim2", &C::Sniper_Anim2,
               "the second sniper model, shown in the normal view and hidden in the scope view")
        .Field("ScopeImage1", &C::ScopeImage1, "scope lens picture, shown in the scope view only")
        .Field("ScopeImage2", &C::ScopeImage2, "scope frame picture, shown in the scope view only")
        .Field("onbutt", &C::onbutt, "the auto-fire button's \"on\" picture; left empty, the game has no auto-fire")
        .Field("offbutt", &C::offbutt, "the auto-fire button's \"off\" picture")
        .Field("Sourcebutton", &C::Sourcebutton, "the auto-fire on/off button whose picture is swapped")
        .Field("onoff", &C::onoff, "auto-fire is on: the fire button shoots while an enemy is under the crosshair")
        .Field("AimCrossshare", &C::AimCrossshare, "the enemy indicator shown while an enemy is under the crosshair")
        .Handler("OnOffMehtod", &C::OnOffMehtod);
    // The kit's player rig names the kit's plain input flags; in the game it carries the game's mapping.
    r.StandsInFor<C, kit::InputFlags>("InputFlags");
}

}  // namespace game
