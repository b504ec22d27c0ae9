/*
 * Keeps one dead-zone flag and copies it each frame to the player and its look controller, so both
 * follow the rig.
 */
#include "platform/kit/WeaponPivotRig.h"

#include "platform/kit/InputFlags.h"
#include "platform/kit/LookController.h"
#include "platform/kit/PlayerContract.h"

namespace kit {

void WeaponPivotRig::Start() {
    // A player above the rig in the hierarchy is preferred; FindPlayer is the fallback.
    player_ = gameObject().GetComponentInParent<PlayerContract>();
    if (!player_) player_ = FindPlayer();
}

void WeaponPivotRig::Update() {
    PlayerContract* p = player_.get();
    InputFlags* in = p ? p->InputComponent.get() : nullptr;
    if (in && in->deadzonePress) deadzoneLooking = !deadzoneLooking;
    // Written every frame, not just on a press, so a deadzoneLooking set elsewhere also gets
    // through, and a dzAiming changed elsewhere is overwritten.
    if (p) {
        p->dzAiming = deadzoneLooking;
        if (LookController* look = p->LookComponent.get()) look->dzAiming = deadzoneLooking;
    }
}

void RegisterWeaponPivotRig(engine::Registry& r) {
    r.Add<WeaponPivotRig>("WeaponPivotRig")
        .Field("childTransform", &WeaponPivotRig::childTransform, "the weapon's pivot node")
        .Field("deadzoneZooming", &WeaponPivotRig::deadzoneZooming, "dead-zone aiming also while zoomed")
        .Field("deadzoneLooking", &WeaponPivotRig::deadzoneLooking,
               "dead-zone aiming in the normal view: the weapon moves before the view turns")
        .Field("swayLeadingMode", &WeaponPivotRig::swayLeadingMode,
               "the weapon leads the view's turn instead of trailing it");
}

}  // namespace kit
