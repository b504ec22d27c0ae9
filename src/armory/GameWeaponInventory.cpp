#include "armory/GameWeaponInventory.h"

#include <limits>
#include <string>

#include "game/Keys.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/store/Prefs.h"

namespace game {

using store::Prefs;

void GameWeaponInventory::Start() {
    LevelNumber = Prefs::GetInt(keys::Level);
    weaponindex = Prefs::GetInt(keys::Weapon);
    KitSetup();
    ApplyPistolSkin(Prefs::GetInt(keys::SkinPistol));
    NumberSlots();
    SetUpGrenades();
    ChooseFirstWeapon();
    // The knife is always there: it can be neither dropped nor swapped away.
    if (backupUnit_) {
        backupUnit_->droppable = false;
        backupUnit_->addsToTotalWeaps = false;
    }
    UpdateTotalWeapons();
    FindSunLight();
}

void GameWeaponInventory::ApplyPistolSkin(int skin) {
    if (skin != 0 && skin != 1) return;
    if (!missingRefs_.Check(*this, MaterialObj.empty() ? nullptr : &MaterialObj, "MaterialObj", "the pistol keeps its look"))
        return;
    engine::Materials::Get(MaterialObj).mainTexture = skin == 0 ? MAt1 : MAt2;
}

void GameWeaponInventory::ChooseFirstWeapon() {
    if (LevelNumber == kSniperLevel) {
        GrantAndSelect(kSniperSlot);
        return;
    }
    // Armory index i is slot i + 1: slot 0, the knife, is never chosen there. An index no slot answers
    // to (a damaged save) would leave the player empty-handed, so the scene's first weapon stands in.
    const int slot = weaponindex < std::numeric_limits<int>::max() ? weaponindex + 1 : -1;
    kit::WeaponUnit* chosen = UnitAt(slot);
    if (!chosen) {
        engine::Log::Error("WeaponInventory: no weapon slot " + std::to_string(slot) + " for armory weapon " +
                           std::to_string(weaponindex) + "; the level starts with slot " + std::to_string(firstWeapon));
        GrantAndSelect(firstWeapon);
        return;
    }
    // A chosen weapon the scene already hands out brings the first weapon along.
    if (chosen->haveWeapon) {
        if (kit::WeaponUnit* first = UnitAt(firstWeapon)) first->haveWeapon = true;
    } else {
        chosen->haveWeapon = true;
    }
    Select(slot);
}

void GameWeaponInventory::GrantAndSelect(int slot) {
    kit::WeaponUnit* unit = UnitAt(slot);
    if (!unit) {
        engine::Log::Error("WeaponInventory: no weapon in slot " + std::to_string(slot) + "; the level starts without it");
        return;
    }
    unit->haveWeapon = true;
    Select(slot);
}

void RegisterGameWeaponInventory(engine::Registry& r) {
    // Scenes naming the kit's "WeaponInventory" get the game's, with the kit's fields and handlers.
    r.StandsInFor<GameWeaponInventory, kit::WeaponInventory>("WeaponInventory")
        .State("LevelNumber", &GameWeaponInventory::LevelNumber, "the level, read from \"Level\" at start")
        .State("weaponindex", &GameWeaponInventory::weaponindex, "the armory's weapon, read from \"Weapon\" at start")
        .Field("MaterialObj", &GameWeaponInventory::MaterialObj, "the material every pistol mesh shares")
        .Field("MAt1", &GameWeaponInventory::MAt1, "the pistol's standard texture (\"skinpistol\" 0)")
        .Field("MAt2", &GameWeaponInventory::MAt2, "the pistol skin's texture (\"skinpistol\" 1)");
}

}  // namespace game
