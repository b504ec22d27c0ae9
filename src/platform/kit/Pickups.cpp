/*
 * Lets the player pick up health, food, drink, ammunition and weapons. PickUpItem finds the player
 * and hands it to the virtual Give, where the concrete pickup changes the player or the weapon
 * inventory. The answer from Give decides the rest: on false the item stays as it was, with no
 * sound, and on true the sound plays and the item may be destroyed.
 */
#include "platform/kit/Pickups.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"

namespace kit {

void PickupItem::PickUpItem(engine::GameObject* user) {
    // The user may be null or a child of the player's object, hence the search up through its
    // parents and then through the scene.
    PlayerContract* player = user ? user->GetComponentInParent<PlayerContract>() : nullptr;
    if (!player) player = FindPlayer();
    if (!player || !Give(*player)) return;
    // The clip plays at a point in the world and not from a source on the item, which the next
    // line may destroy.
    if (!pickupSound.empty()) engine::AudioSource::PlayClipAtPoint(pickupSound, transform().position());
    if (removeOnUse) engine::Destroy(&gameObject());
}

bool HealthPickupItem::Give(PlayerContract& player) {
    // At full health the kit is refused and so stays for later. At 90 of 100, a kit of 25 is used
    // up for the 10 points that fit.
    if (player.hitPoints >= player.maximumHitPoints) return false;
    player.HealPlayer(healthToAdd, false);
    return true;
}

bool FoodPickupItem::Give(PlayerContract& player) {
    // UpdateHunger adds its argument, hence the minus sign; hunger 20 less 30 stops at 0. Food is
    // accepted even when there is no hunger to remove.
    player.UpdateHunger(-hungerToRemove);
    // The test also keeps a negative healthToAdd out of HealPlayer, which would treat it as
    // damage.
    if (healthToAdd > 0) player.HealPlayer(healthToAdd, false);
    return true;
}

bool DrinkPickupItem::Give(PlayerContract& player) {
    // Works as food does: a drink is accepted even at thirst 0, and the clamp is left to
    // UpdateThirst.
    player.UpdateThirst(-thirstToRemove);
    if (healthToAdd > 0) player.HealPlayer(healthToAdd, false);
    return true;
}

bool AmmoPickupItem::Give(PlayerContract& player) {
    WeaponInventory* inv = player.WeaponInventoryComponent.get();
    WeaponUnit* unit = inv ? inv->UnitAt(weaponNumber) : nullptr;
    // Whether the player owns the weapon is not asked, so rounds can be collected ahead of it.
    if (!unit || unit->ammo >= unit->maxAmmo) return false;
    // With 190 rounds of at most 200, a box of 24 gives 214, cut to 200. The saturating sum keeps
    // a huge ammoToAdd from overflowing int before the cut.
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
    // Both haveWeapon flags are settled before the inventory updates its total and selects the new
    // weapon.
    inv->UpdateTotalWeapons();
    inv->Select(weaponNumber);
    return true;
}

namespace {
// Registers a concrete pickup with PickupItem as its base and returns the builder, so the caller
// can chain the pickup's own fields.
template <class T>
engine::TypeBuilder<T> AddPickup(engine::Registry& r, const char* name) {
    return r.Add<T, PickupItem>(name);
}
}  // namespace

void RegisterPickups(engine::Registry& r) {
    // The fields and the "PickUpItem" receiver every pickup shares.
    r.Add<PickupItem>("PickupItem")
        .Field("removeOnUse", &PickupItem::removeOnUse,
               "the item disappears once picked up; false leaves it for another use")
        .Field("pickupSound", &PickupItem::pickupSound, "clip played once when the item is picked up")
        .Handler("PickUpItem", &PickupItem::PickUpItem);
    AddPickup<HealthPickupItem>(r, "HealthPickupItem")
        .Field("healthToAdd", &HealthPickupItem::healthToAdd,
               "hit points restored on pick-up (up to the player's maximum)")
        .Field("healthPickupReticle", &HealthPickupItem::healthPickupReticle,
               "crosshair sprite shown while this kit lies under the use ray");
    AddPickup<FoodPickupItem>(r, "FoodPickupItem")
        .Field("hungerToRemove", &FoodPickupItem::hungerToRemove,
               "hunger points taken off on pick-up (hunger never goes below 0)")
        .Field("healthToAdd", &FoodPickupItem::healthToAdd,
               "hit points restored on pick-up (up to the player's maximum)");
    AddPickup<DrinkPickupItem>(r, "DrinkPickupItem")
        .Field("thirstToRemove", &DrinkPickupItem::thirstToRemove,
               "thirst points taken off on pick-up (thirst never goes below 0)")
        .Field("healthToAdd", &DrinkPickupItem::healthToAdd,
               "hit points restored on pick-up (up to the player's maximum)");
    AddPickup<AmmoPickupItem>(r, "AmmoPickupItem")
        .Field("weaponNumber", &AmmoPickupItem::weaponNumber,
               "the weapon (its inventory slot number) whose ammunition this box holds")
        .Field("ammoToAdd", &AmmoPickupItem::ammoToAdd, "spare rounds given to the weapon on pick-up")
        .Field("ammoPickupReticle", &AmmoPickupItem::ammoPickupReticle,
               "crosshair sprite shown while this ammunition box is under the use ray");
    AddPickup<WeaponPickupItem>(r, "WeaponPickupItem")
        .Field("weaponNumber", &WeaponPickupItem::weaponNumber,
               "the weapon (inventory slot number) the player gets on pick-up")
        .Field("weaponPickupReticle", &WeaponPickupItem::weaponPickupReticle,
               "crosshair sprite shown while this weapon lies under the use ray");
}

}  // namespace kit
