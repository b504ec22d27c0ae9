// The kit reaching up into the game.
#include <vector>

#include "player/FPSPlayer.h"
