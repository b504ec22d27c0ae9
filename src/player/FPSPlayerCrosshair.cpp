// The last stage of the player's frame and its late step: the hit marker, the crosshair's visibility,
// transparency and sprite, the use input (pick-ups and switches tagged "Usable"), backstabs, and the
// commands to friendly characters (follow me, go there).
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/LookController.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/NpcRoster.h"
#include "platform/kit/Pickups.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/WeaponPivotRig.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"
#include "player/FPSPlayer.h"

namespace game {

using engine::GameObject;
using engine::Time;
using engine::Vec3;

namespace {

// Bodies of characters (their hit zones and their roots) sit on this layer.
constexpr int kCharacterLayer = 13;
// A tap on the use input: released within this many seconds of the press.
constexpr float kTapWindow = 0.4f;
// With the default hitTime of -10 the window has long closed when a level starts, so no marker
// shows before the first hit.
constexpr float kHitMarkerSeconds = 0.3f;
// Shortest gap between two orders that send the followers to a point.
constexpr float kMoveCommandInterval = 0.5f;
constexpr float kMoveCommandReach = 500;
constexpr float kCrosshairReach = 100;

float Now() { return static_cast<float>(Time::time()); }

// The brain of the character a body belongs to: the body's own, or its hit zone's link. None for any
// other body, and for a body that is not on the characters' layer.
kit::NpcController* CharacterBrain(const GameObject& body) {
    // The layer test comes first, so a controller on a body outside the characters' layer is
    // ignored. The result may be null, and callers test it.
    if (body.layer != kCharacterLayer) return nullptr;
    if (auto* brain = body.GetComponent<kit::NpcController>()) return brain;
    if (auto* zone = body.GetComponent<kit::HitZone>()) return zone->ZoneBrain();
    return nullptr;
}

// Puts both anchors on one point given as fractions of the screen (0.5, 0.5 is the centre), so the
// element follows that point without being stretched. The depth in p.z is dropped.
void SetAnchors(engine::RectTransform* rect, const Vec3& p) {
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = engine::Vec2(p.x, p.y);
}

}  // namespace

// Restarts the marker's window and clears the latch, so UpdateHitmarker plays the sound again even
// while an earlier marker is still up. Hits at 5.0 and 5.2 give two sounds and one marker that
// lasts until 5.5.
void FPSPlayer::UpdateHitTime() {
    hitTime = Now();
    hitMarkerState = false;
}

void FPSPlayer::UpdateHitmarker() {
    kit::WeaponUnit* held = WeaponUnitComponent.get();
    if (Now() < hitTime + kHitMarkerSeconds) {
        // Blades and fists strike with their own feedback: the marker is for guns.
        const bool melee = held && (held->meleeSwingDelay != 0 || held->meleeActive);
        // hitMarkerState is a latch: the sound plays on the first frame after a hit, not on each
        // frame of the window.
        if (!hitMarkerState && !melee) {
            if (hitmarkerUiImage) hitmarkerUiImage->SetEnabled(true);
            if (hitmarkfx) hitmarkfx->PlayOneShot(hitMarker, 1);
            hitMarkerState = true;
        }
    } else {
        hitMarkerState = false;
        if (hitmarkerUiImage) hitmarkerUiImage->SetEnabled(false);
    }
}

// crosshairTextureState records which sprite is up, so callers can skip restoring the aiming
// sprite when it is already there. The pickup sprite takes its own colour, so it can show even
// when CrosshairAlpha has made the aiming crosshair fully transparent.
void FPSPlayer::UpdateReticle(bool reticleType) {
    if (reticleType) {
        if (crosshairUiImage) {
            crosshairUiImage->sprite = aimingReticle;
            crosshairUiImage->color = reticleColor;
        }
        crosshairTextureState = false;
    } else {
        if (crosshairUiImage) {
            crosshairUiImage->sprite = pickupTex;
            crosshairUiImage->color = pickupReticleColor;
        }
        crosshairTextureState = true;
    }
}

// The order matters. The aiming colour is written first, so that UpdateReticle can replace it
// later in the same frame, and the input edges are taken before the new ray, while hit still holds
// the previous ray's result.
void FPSPlayer::CrosshairAndUseStage() {
    kit::InputFlags* in = input();
    const bool useHold = in && in->useHold;
    kit::WeaponUnit* weapon =
        WeaponInventoryComponent ? WeaponInventoryComponent->currentWeaponUnit.get() : nullptr;

    UpdateHitmarker();
    if (weapon) {
        CrosshairVisibility(*weapon);
        reticleColor.a = CrosshairAlpha(*weapon);
        if (crosshairUiImage) crosshairUiImage->color = reticleColor;
    }
    UseInputEdges(useHold);
    if (weapon && BusyForUse(*weapon)) {
        // While the player is busy no ray is cast, so a backstab or pickup sprite left from an
        // earlier frame has to be withdrawn here.
        canBackstab = false;
        if (crosshairTextureState) UpdateReticle(true);
    } else if (weapon && mainCamTransform) {
        if (CastUseRay(*weapon)) {
            UseRayHit(*weapon, useHold);
        } else {
            // Clears the old result, so a later press does not record a collider that is no longer
            // in view.
            hit = {};
            UseRayMissed(*weapon, useHold);
        }
    }
    // Whether the use input was up this frame: the next frame's first-frame-of-a-press test.
    pickUpBtnState = !useHold;
}

// The caller must have checked mainCamTransform. On success the result is left in the member hit,
// where UseRayHit reads it.
bool FPSPlayer::CastUseRay(const kit::WeaponUnit& weapon) {
    const engine::Transform& cam = mainCamTransform->transform();
    Vec3 origin = cam.position(), direction = weapon.weaponLookDirection;
    if (CameraRigComponent && CameraRigComponent->thirdPersonActive) {
        // The third-person camera sits behind the player: the reach starts at the player.
        direction = cam.forward();
        // Moves the start forward by the camera's distance plus half a unit: with zoomDistance 1
        // and currentDistance 2 the ray starts 3.5 units ahead of the camera.
        origin += direction * (CameraRigComponent->zoomDistance + CameraRigComponent->currentDistance + 0.5f);
    }
    const float reach = reachDistance + (MotorComponent ? MotorComponent->playerHeightMod : 0.0f);
    return engine::Physics::Raycast(origin, direction, reach, hit, rayMask);
}

void FPSPlayer::CrosshairVisibility(const kit::WeaponUnit& weapon) {
    const float now = Now();
    const bool reloading = AimSightsComponent && AimSightsComponent->reloading;
    const bool thirdPerson = CameraRigComponent && CameraRigComponent->thirdPersonActive;
    const bool lookDeadzone = LookComponent && LookComponent->dzAiming;
    engine::Image* image = crosshairUiImage.get();
    // Third person overrides both reloading and zoom. In first person a reload rules the crosshair
    // out, and a zoomed weapon keeps it only with the look deadzone (unless its zoom is a block)
    // or with showZoomedCrosshair.
    if ((!reloading && (!zoomed || (lookDeadzone && !weapon.zoomIsBlock) || weapon.showZoomedCrosshair)) || thirdPerson) {
        // When bulletsToReload differs from the clip size, the last reload step must also have run
        // out: started at 10 and lasting 1.5, it holds the crosshair back until after 11.5. Until
        // then the image is left as it is.
        const bool reloadDone = weapon.bulletsPerClip == weapon.bulletsToReload ||
                                weapon.reloadLastStartTime + weapon.reloadLastTime < now;
        // A short pause after the sights come down before the crosshair comes back.
        if (reloadDone && now > zoomStopTime + 0.2f && image && !image->enabled()) {
            image->SetEnabled(true);
            crosshairVisibleState = true;
        }
    } else if ((weapon.meleeSwingDelay == 0 || weapon.zoomIsBlock) && !weapon.unarmed && image && image->enabled()) {
        // Hiding has no delay, unlike showing. Unarmed hands, and melee weapons whose zoom is not
        // a block, never get here and keep their crosshair.
        image->SetEnabled(false);
        crosshairVisibleState = false;
    }
}

float FPSPlayer::CrosshairAlpha(const kit::WeaponUnit& weapon) const {
    // Hides by transparency and leaves the image enabled, so the pickup sprite can still use it.
    if (!crosshairEnabled || !weapon.showAimingCrosshair) return 0;
    const kit::WeaponPivotRig* pivot = PivotRigComponent.get();
    const float initial = initialReticleColor.a;
    // The order of the tests decides: third person wins over zoom, and zoom over swayLeadingMode.
    // Without a pivot rig the starting alpha is used.
    if (pivot && pivot->deadzoneZooming) {
        if (CameraRigComponent && CameraRigComponent->thirdPersonActive) return initial;
        if (zoomed) return 1;
        return pivot->swayLeadingMode ? initial : 0;
    }
    return pivot && pivot->deadzoneLooking ? 1 : initial;
}

// Turns the held input into press and release times; useState holds the previous state, so each
// time is stamped once per edge.
void FPSPlayer::UseInputEdges(bool useHold) {
    if (useHold) {
        if (!useState) {
            usePressTime = Now();
            // Remembers the body seen at the press; UseRayHit picks up only if the ray still meets
            // the same collider.
            objToPickup = hit.collider;
            useState = true;
        }
    } else {
        if (useState) {
            useReleaseTime = Now();
            useState = false;
        }
        pressButtonUpState = false;
    }
}

bool FPSPlayer::BusyForUse(const kit::WeaponUnit& weapon) const {
    if (AimSightsComponent && AimSightsComponent->reloading) return true;
    if (weapon.lastReload) return true;
    if (WeaponInventoryComponent && WeaponInventoryComponent->switching) return true;
    if (const kit::PlayerMotor* motor = MotorComponent.get()) {
        if (motor->holdingObject) return true;
        // Any forward or backward input while running is allowed counts as busy, and the next test
        // extends that past a sprint: one that stopped at 20 blocks use up to and including 20.4.
        if (motor->canRun && motor->inputY != 0) return true;
        if (Now() <= motor->sprintStopTime + 0.4f) return true;
    }
    return false;
}

void FPSPlayer::UseRayMissed(const kit::WeaponUnit& weapon, bool useHold) {
    canBackstab = false;
    if (crosshairTextureState) UpdateReticle(true);
    const float now = Now();
    // Limits how often orders go out, and also spares the long ray while the interval is running.
    if (!(now > moveCommandedTime + kMoveCommandInterval) || !mainCamTransform) return;

    // Nothing within reach: a use press on open ground sends the followers there.
    const engine::Transform& cam = mainCamTransform->transform();
    const bool thirdPerson = CameraRigComponent && CameraRigComponent->thirdPersonActive;
    const Vec3 direction = thirdPerson ? cam.forward() : weapon.weaponLookDirection;
    if (!engine::Physics::Raycast(cam.position(), direction, kMoveCommandReach, hit2, rayMask)) {
        hit2 = {};
        return;
    }
    GameObject* ground = hit2.collider ? &hit2.collider->gameObject() : nullptr;
    // Only a hit on layer 0 counts as ground. pickUpBtnState still tells of the previous frame, so
    // together with useHold it is true only on the first frame of a press.
    if (ground && ground->layer == 0 && pickUpBtnState && useHold) {
        if (NpcRosterComponent) NpcRosterComponent->MoveFolowingNpcs(hit2.point);
        moveCommandedTime = now;
        pickUpBtnState = false;
    }
}

// Call only after CastUseRay has returned true, since the collider is used without a null check. A
// body tagged "Usable" is dealt with first and returns, so it is never treated as a character to
// command.
void FPSPlayer::UseRayHit(const kit::WeaponUnit& weapon, bool useHold) {
    engine::Collider* collider = hit.collider.get();
    GameObject& body = collider->gameObject();
    kit::NpcController* brain = CharacterBrain(body);

    if (weapon.meleeSwingDelay > 0 && brain) {
        NpcControllerComponent = brain;
        const kit::NpcHealth* health = brain->npcHealth.get();
        // A backstab needs a living target seen from behind; a character without a health
        // component does not qualify.
        canBackstab = brain->playerIsBehind && health && health->hitPoints > 0;
    } else {
        canBackstab = false;
    }

    kit::PlayerMotor* motor = MotorComponent.get();
    if (body.tag == "Usable") {
        const float now = Now();
        // Acts after a short tap, not during the hold. Pressed at 10.0 and released at 10.2, it
        // fires on the frame after the release, because pickUpBtnState is false until then;
        // released at 10.5 it does nothing, as the window closed at 10.4.
        if (pickUpBtnState && usePressTime - useReleaseTime < kTapWindow && now < usePressTime + kTapWindow &&
            objToPickup == collider) {
            // A pickup that goes away is destroyed at the end of the frame, so both messages reach it.
            body.SendMessageUpwards("PickUpItem", &gameObject());
            body.SendMessageUpwards("ActivateObject");
            pickUpBtnState = false;
            if (motor) motor->cancelSprint = true;
            // Moves the press far into the past, so the same tap cannot fire again on the next
            // frame.
            usePressTime = -8;
            objToPickup = nullptr;
        }
        // The sprite is chosen only if the input was up on the previous frame and nothing was just
        // taken; otherwise the last choice stays.
        if (pickUpBtnState) pickupTex = PickupSprite(body);
        UpdateReticle(false);
        return;
    }

    // Looking at a body that is not usable drops the remembered target, so a tap begun on an item
    // cannot finish after the view has crossed something else.
    objToPickup = nullptr;
    if (brain) {
        NpcControllerComponent = brain;
        if (brain->factionNum == 1 && brain->followOnUse && brain->enabled()) {
            pickupTex = pickupReticle;
            UpdateReticle(false);
            // Unlike a pickup, a command goes out on the press itself, with no need to release.
            if (pickUpBtnState && useHold) {
                brain->CommandNPC();
                pickUpBtnState = false;
                if (motor) motor->cancelSprint = true;
            }
        } else {
            UpdateReticle(true);
        }
    } else if (crosshairTextureState) {
        UpdateReticle(true);
    }
}

engine::Asset FPSPlayer::PickupSprite(const GameObject& body) const {
    // A pickup without a sprite of its own falls back to the general pickup sprite.
    auto own = [this](const engine::Asset& sprite) { return sprite.empty() ? pickupReticle : sprite; };
    if (const auto* weaponPickup = body.GetComponent<kit::WeaponPickupItem>()) {
        const kit::WeaponInventory* inv = WeaponInventoryComponent.get();
        const kit::WeaponUnit* unit = inv ? inv->UnitAt(weaponPickup->weaponNumber) : nullptr;
        // With no inventory or no matching unit this is skipped, and removeOnUse alone decides the
        // sprite.
        if (unit && !unit->haveWeapon && !unit->dropWillDupe) {
            // A full inventory swaps the weapon in hand for this one.
            if (inv->totalWeapons == inv->maxWeapons && unit->addsToTotalWeaps)
                return useSwapReticle ? swapReticle : own(weaponPickup->weaponPickupReticle);
            return own(weaponPickup->weaponPickupReticle);
        }
        // Already owned (or a drop would duplicate it): only a pickup that goes away is worth taking.
        return weaponPickup->removeOnUse ? own(weaponPickup->weaponPickupReticle) : noPickupReticle;
    }
    if (const auto* health = body.GetComponent<kit::HealthPickupItem>()) return own(health->healthPickupReticle);
    if (const auto* ammo = body.GetComponent<kit::AmmoPickupItem>()) return own(ammo->ammoPickupReticle);
    return pickupReticle;
}

// Starts from the screen's centre and moves away only for an armed weapon with the look deadzone
// or raycastCrosshair on.
void FPSPlayer::LateUpdate() {
    Vec3 p(0.5f, 0.5f, 0);
    const kit::WeaponUnit* held = WeaponUnitComponent.get();
    const bool lookDeadzone = LookComponent && LookComponent->dzAiming;
    engine::Camera* cam = mainCamTransform ? mainCamTransform->GetComponent<engine::Camera>() : nullptr;
    if ((lookDeadzone || raycastCrosshair) && held && !held->unarmed && cam) {
        // The crosshair goes where the weapon points, not where the view is centred.
        const Vec3 from = mainCamTransform->transform().position();
        // This writes the same hit as the use ray, so a press on the next frame records what this
        // longer ray met; the pickup itself still needs the short ray to reach that body.
        if (engine::Physics::Raycast(from, held->weaponLookDirection, kCrosshairReach, hit, rayMask)) {
            p = cam->WorldToViewportPoint(hit.point);
        } else {
            hit = {};
            Vec3 ahead = held->weaponLookDirection;
            if (PivotRigComponent && PivotRigComponent->childTransform)
                ahead = PivotRigComponent->childTransform->transform().forward();
            // With nothing in range, a point 200 units ahead of the weapon's origin stands in for
            // the target, preferably along the pivot child's forward direction.
            p = cam->WorldToViewportPoint(held->origin + ahead * 200.0f);
        }
    }
    camCrosshairPos = p;
    SetAnchors(crosshairUiRect.get(), p);
    SetAnchors(hitmarkerUiRect.get(), p);
    // Set on each late step, so an alpha given to hitmarkerColor elsewhere does not last; only its
    // red, green and blue carry through.
    hitmarkerColor.a = 0.7f;
    if (hitmarkerUiImage) hitmarkerUiImage->color = hitmarkerColor;
}

}  // namespace game
