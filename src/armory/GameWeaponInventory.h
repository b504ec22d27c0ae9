#pragma once
// The player's weapon inventory as the game sets it up for a level: the armory's chosen weapon in
// hand (the sniper rifle on the fourth level), the pistol in the look the player picked, the knife
// kept for good. Everything else is the kit's inventory.
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "platform/kit/WeaponInventory.h"

namespace game {

class GameWeaponInventory : public kit::WeaponInventory {
public:
    int LevelNumber = 0;
    int weaponindex = 0;
    engine::Asset MaterialObj;  // the material every pistol mesh shares
    engine::Asset MAt1;         // the pistol's standard look
    engine::Asset MAt2;         // the pistol skin

    // The level whose loadout is the sniper rifle in slot 9, whatever the armory chose.
    static constexpr int kSniperLevel = 3;
    static constexpr int kSniperSlot = 9;

    void Start() override;

    // The pistol's look for a "skinpistol" value: 0 standard, 1 skin, anything else the scene's.
    void ApplyPistolSkin(int skin);
    // Grants and raises the level's first weapon.
    void ChooseFirstWeapon();

private:
    void GrantAndSelect(int slot);
    engine::MissingRefs missingRefs_;
};

void RegisterGameWeaponInventory(engine::Registry& r);

}  // namespace game
