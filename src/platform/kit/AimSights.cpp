/*
 * Eases the camera's field of view between its own resting value and the weapon's zoomed one.
 * Start finds the camera and takes its field of view at that moment as the unzoomed view.
 * LateUpdate then picks a target each frame from the player's zoom state and the weapon in hand,
 * and moves the camera part of the way there.
 */
#include "platform/kit/AimSights.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/media/Camera.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"

namespace kit {

void AimSights::Start() {
    player_ = gameObject().GetComponentInParent<PlayerContract>();
    if (player_ && player_->CameraRigComponent)
        camera_ = player_->CameraRigComponent->gameObject().GetComponent<engine::Camera>();
    if (!camera_) camera_ = gameObject().GetComponentInChildren<engine::Camera>(true);
    if (camera_) defaultFov = camera_->fieldOfView;
    targetFov_ = defaultFov;
}

void AimSights::LateUpdate() {
    PlayerContract* p = player_.get();
    WeaponUnit* w = nullptr;
    if (p && p->WeaponInventoryComponent) w = p->WeaponInventoryComponent->currentWeaponUnit.get();
    // A reload only suspends the zoom: p->zoomed is left alone, so the view eases back in once
    // reloading clears. A true result also proves w is set, which the next line relies on.
    const bool zoomedIn = p && p->zoomed && w && w->canZoom && !w->zoomIsBlock && !reloading;
    targetFov_ = zoomedIn ? w->zoomFOV : defaultFov;
    if (engine::Camera* cam = camera_.get()) {
        // With zoomSpeed 10 and a 0.02 s frame the share is 0.2, so going from 60 to 30 gives 54,
        // then 49.2. The cap at 1 keeps a long frame from overshooting.
        const float k = std::min(1.0f, zoomSpeed * engine::Time::deltaTime());
        cam->fieldOfView += (targetFov_ - cam->fieldOfView) * k;
        // Closing a share of the gap never quite arrives, so the last hundredth is snapped.
        if (std::fabs(cam->fieldOfView - targetFov_) < 0.01f) cam->fieldOfView = targetFov_;
    }
}

void RegisterAimSights(engine::Registry& r) {
    r.Add<AimSights>("AimSights")
        .Enum("zoomMode", &AimSights::zoomMode,
              {{"hold", zoomType::hold}, {"toggle", zoomType::toggle}, {"both", zoomType::both}},
              "how the zoom input works: toggle (tap), hold, or both (a tap toggles, a hold zooms while held)")
        .State("reloading", &AimSights::reloading, "a reload is under way; zoom waits for it to finish")
        .Field("defaultFov", &AimSights::defaultFov, "camera field of view when not zoomed, vertical degrees")
        .Field("zoomSpeed", &AimSights::zoomSpeed,
               "share of the remaining field-of-view change closed per second while zooming in or out");
}

}  // namespace kit
