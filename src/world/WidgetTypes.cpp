/*
 * Registers the HUD widget and decoration components in one call, fetching the shared registry
 * once and handing it to each type's own register function.
 */
#include "world/WidgetTypes.h"

#include "platform/engine/Registry.h"
#include "world/GrenadCounter.h"
#include "world/LetsMap.h"
#include "world/ObjectRotator.h"
#include "world/PlayerArrow.h"
#include "world/ScrollNew.h"
#include "world/SpriteRotator.h"

void RegisterWidgetTypes() {
    engine::Registry& r = engine::Registry::Get();
    RegisterGrenadCounter(r);
    RegisterLetsMap(r);
    RegisterPlayerArrow(r);
    RegisterSpriteRotator(r);
    RegisterObjectRotator(r);
    RegisterScrollNew(r);
}
