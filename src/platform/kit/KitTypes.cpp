#include "platform/kit/KitTypes.h"

#include "platform/engine/Registry.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ClipPlayer.h"
#include "platform/kit/DamageZone.h"
#include "platform/kit/ExplosiveProjectile.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/LookController.h"
#include "platform/kit/NpcBodyZone.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/NpcRoster.h"
#include "platform/kit/Pickups.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/Readouts.h"
#include "platform/kit/ScreenEffects.h"
#include "platform/kit/SmallRoles.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"

namespace kit {

void RegisterKitTypes() {
    engine::Registry& r = engine::Registry::Get();
    RegisterPlayerContract(r);
    RegisterInputFlags(r);
    RegisterPlayerMotor(r);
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
    RegisterSmallRoles(r);
    RegisterPickups(r);
    RegisterDamageZone(r);
}

}  // namespace kit
