#include "world/WorldTypes.h"

#include "world/GameNpcHealth.h"
#include "world/LocationDamage.h"

void RegisterWorldTypes() {
    // Both stand in for kit classes, so they come after the kit's types.
    RegisterLocationDamage();
    RegisterGameNpcHealth();
}
