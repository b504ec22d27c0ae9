#pragma once
// Mouse and stick look on the main camera's parent: yaw turns the player's body, pitch tilts this
// node, within limits.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace kit {

class InputFlags;

class LookController : public engine::Component {
public:
    float sensitivityX = 3.0f;  // degrees per unit of look input per frame
    float sensitivityY = 3.0f;
    float minimumY = -85.0f;
    float maximumY = 85.0f;
    float rotationX = 0;  // yaw, degrees
    float rotationY = 0;  // pitch, degrees, up positive
    bool dzAiming = false;
    engine::Ref<engine::GameObject> playerObj;  // the body that yaw turns; none: the parent object

    void Start() override;
    void Update() override;

    // Turns the view so that the main camera looks at a world point (scripts' aim, cutscenes).
    void LookAt(const engine::Vec3& worldPoint);
    // Writes rotationX and rotationY to the body and this node.
    void Apply();

private:
    engine::GameObject* Body() const;
    engine::Ref<InputFlags> input_;
};

void RegisterLookController(engine::Registry& r);

}  // namespace kit
