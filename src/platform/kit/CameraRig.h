#pragma once
// The main camera's rig: holds the weapon object and pulls the camera back behind the player in the
// third-person view. There the camera sits currentDistance + zoomDistance behind the player's eyes,
// so a ray started that far ahead of the camera starts at the player. The camera's own rotation is
// its rest (straight along its parent's view) plus any kick a hit gave it, which wears off.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace kit {

class InputFlags;

class CameraRig : public engine::Component {
public:
    engine::Ref<engine::GameObject> weaponObj;
    bool thirdPersonActive = false;
    float thirdPersonDistance = 3.0f;  // how far behind the player the third-person camera sits
    float zoomDistance = 0;            // a further distance back in the third-person view
    float currentDistance = 0;         // how far back it is now, easing toward its goal
    float distanceSpeed = 8.0f;
    // A hit kicks the camera off its rest; it eases back by this share of the way per second.
    float kickRecovery = 6.0f;

    void Start() override;
    void Update() override;
    // Puts the camera back to rest at once, dropping any kick.
    void SettleKick();
    // The camera's local rotation at rest (a picture drawn with less kick eases toward it).
    const engine::Quat& restRotation() const { return rest_; }

private:
    engine::Ref<InputFlags> input_;
    float baseZ_ = 0;
    engine::Quat rest_{1, 0, 0, 0};
};

void RegisterCameraRig(engine::Registry& r);

}  // namespace kit
