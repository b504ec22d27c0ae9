#include "game/TypeList.h"

#include "ads/AdsTypes.h"
#include "level/LevelTypes.h"
#include "menu/MenuTypes.h"
#include "player/PlayerTypes.h"
#include "world/MissionPropTypes.h"
#include "platform/engine/media/MediaTypes.h"
#include "platform/kit/KitTypes.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/ui/UiTypes.h"

// Every registered component type is reached from here, module by module. Order matters in one way
// only: a kit class must be registered before the game class that stands in for it.

namespace game {

void RegisterAllTypes() {
    // platform
    engine::RegisterPhysicsTypes();
    engine::RegisterUiTypes();
    engine::RegisterMediaTypes();
    kit::RegisterKitTypes();  // before the game classes that stand in for kit classes
    // game
    RegisterMenuTypes();
    RegisterLevelTypes();
    RegisterPlayerTypes();
    RegisterMissionPropTypes();
    RegisterAdsTypes();
}

}  // namespace game
