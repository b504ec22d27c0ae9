#include "platform/kit/Pickups.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"

namespace kit {

void PickupItem::PickUpItem(engine::GameObject* user) {
    PlayerContract* player = user ? user->GetComponentInParent<PlayerContract>() : nullptr;
    if (!player) player = FindPlayer();
    if (!player || !Give(*player)) return;
    if (!pickupSound.empty()) engine::AudioSource::PlayClipAtPoint(pickupSound, transform().position());
    if (removeOnUse) engine::Destroy(&gameObject());
}

bool HealthPickupItem::Give(PlayerContract& player) {
    if (player.hitPoints >= player.maximumHitPoints) return false;
    player.HealPlayer(healthToAdd, false);
    return true;
}

bool FoodPickupItem::Give(PlayerContract& player) {
    player.UpdateHunger(-hungerToRemove);
    if (healthToAdd > 0) player.HealPlayer(healthToAdd, false);
    return true;
}

bool DrinkPickupItem::Give(PlayerContract& player) {
    player.UpdateThirst(-thirstToRemove);
    if (healthToAdd > 0) player.HealPlayer(healthToAdd, false);
    return true;
}

bool AmmoPickupItem::Give(PlayerContract& player) {
    WeaponInventory* inv = player.WeaponInventoryComponent.get();
    WeaponUnit* unit = inv ? inv->UnitAt(weaponNumber) : nullptr;
    if (!unit || unit->ammo >= unit->maxAmmo) return false;
    unit->ammo = std::min(unit->maxAmmo, engine::AddSaturated(unit->ammo, ammoToAdd));
    return true;
}

bool WeaponPickupItem::Give(PlayerContract& player) {
    WeaponInventory* inv = player.WeaponInventoryComponent.get();
    WeaponUnit* unit = inv ? inv->UnitAt(weaponNumber) : nullptr;
    if (!unit) return false;
    if (unit->haveWeapon) {
        // Already owned: the pickup tops up its ammunition instead.
        if (unit->ammo >= unit->maxAmmo) return false;
        unit->ammo = std::min(unit->maxAmmo, engine::AddSaturated(unit->ammo, unit->bulletsPerClip));
        return true;
    }
    // A full inventory swaps the weapon in hand for the new one.
    if (unit->addsToTotalWeaps && inv->totalWeapons >= inv->maxWeapons)
        if (WeaponUnit* current = inv->currentWeaponUnit.get())
            if (current->droppable) current->haveWeapon = false;
    unit->haveWeapon = true;
    inv->UpdateTotalWeapons();
    inv->Select(weaponNumber);
    return true;
}

namespace {
template <class T>
engine::TypeBuilder<T> AddPickup(engine::Registry& r, const char* name) {
    return r.Add<T, PickupItem>(name);
}
}  // namespace

void RegisterPickups(engine::Registry& r) {
    // The fields and the "PickUpItem" receiver every pickup shares.
    r.Add<PickupItem>("PickupItem")
        .Field("removeOnUse", &PickupItem::removeOnUse)
        .Field("pickupSound", &PickupItem::pickupSound)
        .Handler("PickUpItem", &PickupItem::PickUpItem);
    AddPickup<HealthPickupItem>(r, "HealthPickupItem")
        .Field("healthToAdd", &HealthPickupItem::healthToAdd)
        .Field("healthPickupReticle", &HealthPickupItem::healthPickupReticle);
    AddPickup<FoodPickupItem>(r, "FoodPickupItem")
        .Field("hungerToRemove", &FoodPickupItem::hungerToRemove)
        .Field("healthToAdd", &FoodPickupItem::healthToAdd);
    AddPickup<DrinkPickupItem>(r, "DrinkPickupItem")
        .Field("thirstToRemove", &DrinkPickupItem::thirstToRemove)
        .Field("healthToAdd", &DrinkPickupItem::healthToAdd);
    AddPickup<AmmoPickupItem>(r, "AmmoPickupItem")
        .Field("weaponNumber", &AmmoPickupItem::weaponNumber)
        .Field("ammoToAdd", &AmmoPickupItem::ammoToAdd)
        .Field("ammoPickupReticle", &AmmoPickupItem::ammoPickupReticle);
    AddPickup<WeaponPickupItem>(r, "WeaponPickupItem")
        .Field("weaponNumber", &WeaponPickupItem::weaponNumber)
        .Field("weaponPickupReticle", &WeaponPickupItem::weaponPickupReticle);
}

}  // namespace kit
