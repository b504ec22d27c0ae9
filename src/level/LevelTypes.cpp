/*
 * Gathers the level flow's type registration behind one call.
 */
#include "level/LevelTypes.h"

#include "level/GameController.h"

void RegisterLevelTypes() { RegisterGameController(); }
