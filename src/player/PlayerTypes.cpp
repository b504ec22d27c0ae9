#include "player/PlayerTypes.h"

#include "player/InputControl.h"

void RegisterPlayerTypes() { RegisterInputControl(); }
