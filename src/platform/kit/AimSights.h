#pragma once
// Aiming down the sights: eases the main camera's field of view toward the weapon's zoomed view while
// the player is zoomed, and tells the player and the crosshair when the weapon in hand reloads.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class Camera;
}

namespace kit {

enum class zoomType { hold = 0, toggle = 1, both = 2 };

class PlayerContract;

class AimSights : public engine::Component {
public:
    zoomType zoomMode = zoomType::both;
    bool reloading = false;
    float defaultFov = 60.0f;
    float zoomSpeed = 10.0f;  // share of the remaining angle closed per second

    void Start() override;
    void LateUpdate() override;  // after the player has settled its zoom for the frame

    // The field of view the sights are easing toward this frame.
    float targetFov() const { return targetFov_; }

private:
    engine::Ref<PlayerContract> player_;
    engine::Ref<engine::Camera> camera_;
    float targetFov_ = 60.0f;
};

void RegisterAimSights(engine::Registry& r);

}  // namespace kit
