#include "types/TypeList.h"

#include "ads/AdsManager.h"
#include "ads/GDPRScript.h"
#include "ads/LoadingScreenTrigger.h"
#include "ads/MenuManager_1.h"
#include "ads/ShowBigBanner.h"
#include "ads/appOpen_AdsManager.h"
#include "armory/GameWeaponInventory.h"
#include "armory/WeaponSelection.h"
#include "level/GameController.h"
#include "menu/LevelCard.h"
#include "menu/LevelSelection.h"
#include "menu/Main_Menu.h"
#include "menu/RewardedButton.h"
#include "platform/EngineTypes.h"
#include "platform/kit/KitTypes.h"
#include "player/FPSPlayer.h"
#include "player/GameWeaponUnit.h"
#include "player/InputControl.h"
#include "player/LevelVitals.h"
#include "world/CharactersAnimation.h"
#include "world/CharactersMove.h"
#include "world/Briefing.h"
#include "world/CheckPoints.h"
#include "world/CutsceneView.h"
#include "world/DamageDirection.h"
#include "world/EdgeClimbTriggerActivate.h"
#include "world/GameNpcHealth.h"
#include "world/GateOpen.h"
#include "world/GrenadCounter.h"
#include "world/GunRotation.h"
#include "world/LetsMap.h"
#include "world/LocationDamage.h"
#include "world/ObjectFinder.h"
#include "world/ObjectRotator.h"
#include "world/PlayerArrow.h"
#include "world/Raycast.h"
#include "world/ScrollNew.h"
#include "world/Showtext.h"
#include "world/SpriteRotator.h"
#include "world/Texttyper.h"
#include "world/stairdoor.h"

// Every registered component type, layer by layer from the engine up, one registration function a
// line. Order matters in two ways only: a type is registered after the type it names as its base,
// and a game class after the kit class it stands in for.

namespace game {

void RegisterAllTypes(engine::Registry& r) {
    // engine: physics, UI, media and navigation
    platform::RegisterEngineTypes(r);
    // kit (before the game classes that stand in for kit classes)
    kit::RegisterKitTypes(r);
    // game: menu
    RegisterMain_Menu(r);
    RegisterLevelSelection(r);
    RegisterLevelCard(r);
    RegisterRewardedButton(r);
    // game: level
    RegisterGameController(r);
    // game: player (stands in for the kit's player contract, input flags and weapon unit)
    RegisterInputControl(r);
    RegisterFPSPlayer(r);
    RegisterGameWeaponUnit(r);
    RegisterLevelVitals(r);
    // game: world (stands in for the kit's hit zone and enemy health; the HUD widgets and decorations)
    RegisterLocationDamage(r);
    RegisterGameNpcHealth(r);
    RegisterGrenadCounter(r);
    RegisterLetsMap(r);
    RegisterPlayerArrow(r);
    RegisterDamageDirection(r);
    RegisterBriefing(r);
    RegisterCutsceneView(r);
    RegisterSpriteRotator(r);
    RegisterObjectRotator(r);
    RegisterScrollNew(r);
    // game: world (mission props, story characters, aiming aids)
    RegisterCheckPoints(r);
    RegisterGateOpen(r);
    Registerstairdoor(r);
    RegisterShowtext(r);
    RegisterTexttyper(r);
    RegisterCharactersMove(r);
    RegisterCharactersAnimation(r);
    RegisterEdgeClimbTriggerActivate(r);
    RegisterRaycast(r);
    RegisterObjectFinder(r);
    RegisterGunRotation(r);
    // game: armory (the loadout stands in for the kit's weapon inventory)
    RegisterWeaponSelection(r);
    RegisterGameWeaponInventory(r);
    // game: adverts
    RegisterAdsManager(r);
    RegisterappOpen_AdsManager(r);
    RegisterGDPRScript(r);
    RegisterMenuManager_1(r);
    RegisterShowBigBanner(r);
    RegisterLoadingScreenTrigger(r);
}

}  // namespace game
