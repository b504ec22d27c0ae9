// The grenade throw as the game keeps it: the grenades in hand are the saved stock, the HUD counter
// shows the stock after the throw, and the store is lowered as the grenade leaves the hand, so a
// restarted or failed level does not give it back.
#include "game/Keys.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Animator.h"
#include "platform/store/Prefs.h"
#include "player/GameWeaponUnit.h"
#include "world/GrenadCounter.h"

namespace game {

namespace {

// The third-person animation set of thrown grenades.
constexpr int kGrenadeAnimation = 7;

}  // namespace

bool GameWeaponUnit::ThrowStep() {
    if (animationType != kGrenadeAnimation || !playerModelAnim) return kit::WeaponUnit::ThrowStep();
    // An empty (or, from an older save, negative) stock throws nothing and stays at what it is.
    ammo = store::Prefs::GetInt(keys::Grenade);
    if (ammo <= 0) {
        ammo = 0;
        return false;
    }
    playerModelAnim->SetTrigger("Throw");
    // The counter reads the stock before it is lowered and shows one less.
    if (GrenadCounter* counter = GrenadCounter::instance.get())
        counter->UpdateAmmoUI();
    else
        engine::Log::Error("WeaponUnit: the level has no grenade counter; the grenade count is not shown");
    store::Prefs::SetInt(keys::Grenade, ammo - 1);
    return true;
}

}  // namespace game
