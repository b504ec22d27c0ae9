#include "armory/LoadoutTypes.h"

#include "armory/GameWeaponInventory.h"
#include "platform/engine/Registry.h"

void RegisterLoadoutTypes() { RegisterGameWeaponInventory(engine::Registry::Get()); }
