#pragma once
// The player's weapons: the slot objects in slot order, which of them the player owns, the weapon in
// hand and the timed switch between weapons. Slot 0 is the bare hands or knife; grenades sit in slots
// of their own, listed again in grenadeOrder.
//
// The start step is virtual so the game can put its loadout there; the pieces of the kit's own
// set-up are public for it to call.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Routine.h"

namespace engine {
class AudioSource;
class Light;
}

namespace kit {

class WeaponUnit;
class PlayerContract;
class InputFlags;
class ImpactEffects;

class WeaponInventory : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> weaponOrder;
    int firstWeapon = 1;
    int backupWeapon = 0;
    std::vector<engine::Ref<engine::GameObject>> grenadeOrder;
    int currentGrenade = 0;
    int grenadeWeapon = -1;
    int maxWeapons = 10;
    float switchTime = 0.3f;  // seconds to lower one weapon and raise the next
    std::string dropPrefab = "pickup_weapon";  // what a dropped weapon leaves on the ground
    engine::Ref<engine::Light> sunLight;       // the light weapons are shaded by

    // State.
    int currentWeapon = -1;
    engine::Ref<WeaponUnit> currentWeaponUnit;
    int totalWeapons = 0;
    bool switching = false;
    int lastWeapon = -1;  // the weapon before the current one (an off-hand throw returns to it)

    // The kit's start step: set-up, slot numbering, grenades, the first weapon.
    void Start() override;
    void Update() override;

    // The weapon switch as a timed sequence: lowers the weapon in hand, raises slot index. An
    // off-hand throw raises the grenade over the weapon in hand and its end goes back.
    engine::Routine SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow);
    // Starts SelectWeapon on the inventory itself.
    void Select(int index);

    // Pieces of the start step.
    void KitSetup();         // links, the weapon units below, the audio source on the player
    void NumberSlots();      // every slot's unit learns its slot index
    void SetUpGrenades();    // the first grenade slot becomes the grenade weapon
    void UpdateTotalWeapons();
    // Without a sun light set, the first active directional light of the loaded scenes becomes it.
    void FindSunLight();
    // Puts the weapon in hand down as a pickup in front of the player and raises the next one.
    void DropCurrentWeapon();

    WeaponUnit* UnitAt(int index) const;
    const std::vector<engine::Ref<WeaponUnit>>& units() const { return units_; }
    PlayerContract* player() const { return player_.get(); }
    InputFlags* input() const { return input_.get(); }
    ImpactEffects* impactEffects() const { return impactEffects_.get(); }
    // The next or previous owned weapon from the current one (grenade slots skipped); -1 if none.
    int NextOwned(int direction) const;
    // The grenade in hand was raised over another weapon by the throw input.
    bool offhandThrow() const { return offhand_; }

protected:
    engine::Ref<WeaponUnit> backupUnit_;
    engine::Ref<PlayerContract> player_;
    engine::Ref<InputFlags> input_;
    engine::Ref<ImpactEffects> impactEffects_;
    engine::Ref<engine::AudioSource> playerAudio_;
    std::vector<engine::Ref<WeaponUnit>> units_;
    bool offhand_ = false;

private:
    bool IsGrenadeSlot(int index) const;
};

void RegisterWeaponInventory(engine::Registry& r);

}  // namespace kit
