/*
 * Passes one registry through the registration function of each kit component, so a single call
 * makes the whole kit known. Each function lives with its own component and describes that type's
 * fields; this code decides only which types take part and in what order. A new kit type needs
 * both its header above and a call in the list.
 */
#include "platform/kit/KitTypes.h"

#include "platform/kit/AimSights.h"
#include "platform/kit/BlastEffect.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ClipPlayer.h"
#include "platform/kit/DamageZone.h"
#include "platform/kit/ExplosiveProjectile.h"
#include "platform/kit/HandsMotion.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/KitMenu.h"
#include "platform/kit/LookController.h"
#include "platform/kit/NpcBodyZone.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/NpcRoster.h"
#include "platform/kit/OriginShifter.h"
#include "platform/kit/Pickups.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/Readouts.h"
#include "platform/kit/ScreenEffects.h"
#include "platform/kit/SoldierPose.h"
#include "platform/kit/UseSwitch.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponPivotRig.h"
#include "platform/kit/WeaponUnit.h"

namespace kit {

// One registration function a line. The player's contract and input flags come first: the game's
// player and input mapping stand in for them and register after this whole list.
void RegisterKitTypes(engine::Registry& r) {
    RegisterPlayerContract(r);
    RegisterInputFlags(r);
    RegisterPlayerMotor(r);
    // This only describes the type and its fields. The controller finds its player and input
    // objects later, in its own Start.
    RegisterLookController(r);
    RegisterCameraRig(r);
    RegisterAimSights(r);
    RegisterWeaponInventory(r);
    RegisterWeaponUnit(r);
    RegisterExplosiveProjectile(r);
    RegisterNpcController(r);
    RegisterNpcHealth(r);
    RegisterNpcBodyZone(r);
    RegisterNpcRoster(r);
    RegisterScreenEffects(r);
    RegisterClipPlayer(r);
    RegisterReadouts(r);
    RegisterWeaponPivotRig(r);
    RegisterImpactEffects(r);
    RegisterSoldierPose(r);
    RegisterBlastEffect(r);
    RegisterHandsMotion(r);
    RegisterOriginShifter(r);
    // Likewise, the menu looks for the player when it is enabled, so no player has to exist while
    // this list runs.
    RegisterKitMenu(r);
    RegisterPickups(r);
    RegisterDamageZone(r);
    RegisterUseSwitch(r);
}

}  // namespace kit
