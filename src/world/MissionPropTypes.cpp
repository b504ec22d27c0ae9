/*
 * Gathers the registration of the mission props, story characters' scripts and aiming aids behind
 * one call. Each type's own source file supplies its details, so a new prop needs an include and a
 * call here.
 */
#include "world/MissionPropTypes.h"

#include "world/CharactersAnimation.h"
#include "world/CharactersMove.h"
#include "world/CheckPoints.h"
#include "world/EdgeClimbTriggerActivate.h"
#include "world/GateOpen.h"
#include "world/GunRotation.h"
#include "world/ObjectFinder.h"
#include "world/Raycast.h"
#include "world/Showtext.h"
#include "world/Texttyper.h"
#include "world/stairdoor.h"

void RegisterMissionPropTypes() {
    RegisterCheckPoints();
    RegisterGateOpen();
    Registerstairdoor();
    RegisterShowtext();
    RegisterTexttyper();
    RegisterCharactersAnimation();
    RegisterCharactersMove();
    RegisterEdgeClimbTriggerActivate();
    RegisterRaycast();
    RegisterObjectFinder();
    RegisterGunRotation();
}
