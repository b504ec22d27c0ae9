#pragma once
// The player's legs: walks the character controller from the input flags' move axes in the plane of
// the body's facing (the view's pitch never tilts the walk), with gravity, jumping, crouching, going
// prone and sprinting. A hard landing hurts the player.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class CharacterController;
class AudioSource;
}

namespace kit {

class InputFlags;
class PlayerContract;

class PlayerMotor : public engine::Component {
public:
    float walkSpeed = 4.0f;
    float sprintSpeed = 7.0f;
    float crouchSpeed = 2.0f;
    float proneSpeed = 1.0f;
    float jumpSpeed = 5.0f;
    float gravity = 20.0f;
    float moveSpeedMult = 1.0f;  // bullet time raises it so the player keeps pace in slow motion
    bool canRun = true;
    float playerHeightMod = 0;   // added to the use reach by the player
    float crouchViewDrop = 0.6f; // how far the view sinks when crouching
    float proneViewDrop = 1.2f;  // and when lying prone
    float viewDropSpeed = 4.0f;  // units per second
    float fallDamageSpeed = 12.0f;  // landing faster than this (units per second, about a 3.6 m drop) hurts
    float fallDamageMult = 5.0f;    // hit points per unit of landing speed beyond it

    // Footsteps: one step sound every stepLength units walked on the ground, chosen by what the
    // ground is made of (its material's name: sand, grass, wood, metal, else concrete); none unset.
    float stepLength = 1.9f;
    float stepVolume = 0.6f;
    engine::Asset stepConcrete, stepSand, stepGrass, stepWood, stepMetal;

    // State, readable by the player and the weapons.
    float inputX = 0, inputY = 0;
    bool cancelSprint = false;   // set to end a sprint; cleared once the sprint input is let go
    bool sprintActive = false;
    float sprintStopTime = -10;
    bool grounded = false;
    bool jumping = false;
    bool crouched = false;
    bool prone = false;
    bool proneMove = false;
    bool hideWeapon = false;
    bool holdingBreath = false;
    bool drowning = false;
    bool holdingObject = false;

    void Start() override;
    // The walk runs in the late step, after every per-frame step: the frame's input is published by
    // then wherever the input component sits on the player, and the view has turned the body.
    void LateUpdate() override;

    engine::Vec3 velocity() const { return velocity_; }
    // The step sound for the ground under the player, by the ground's material name.
    const engine::Asset& StepSoundFor(const std::string& materialName) const;

private:
    engine::Ref<InputFlags> input_;
    engine::Ref<PlayerContract> player_;
    engine::Ref<engine::CharacterController> controller_;
    engine::Ref<engine::GameObject> view_;  // the look node, which carries the camera
    float viewHeight_ = 0;
    float fallSpeed_ = 0;
    engine::Vec3 velocity_{0, 0, 0};
    float stepTravel_ = 0;  // distance walked since the last footstep

    void Footstep(float moved);
};

void RegisterPlayerMotor(engine::Registry& r);

}  // namespace kit
