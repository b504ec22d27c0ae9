#pragma once
// The main camera's rig: holds the weapon object and pulls the camera back behind the player in the
// third-person view.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace kit {

class InputFlags;

class CameraRig : public engine::Component {
public:
    engine::Ref<engine::GameObject> weaponObj;
    bool thirdPersonActive = false;
    float zoomDistance = 3.0f;     // how far behind the player the third-person camera sits
    float currentDistance = 0;     // where the camera is now, easing toward 0 or zoomDistance
    float distanceSpeed = 8.0f;

    void Start() override;
    void Update() override;

private:
    engine::Ref<InputFlags> input_;
    float baseZ_ = 0;
};

void RegisterCameraRig(engine::Registry& r);

}  // namespace kit
