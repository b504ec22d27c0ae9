// The command line sits on top of both front ends and the game's owner.
#include "app/Game.h"
#include "desktop/Desktop.h"
#include "harness/Runner.h"
