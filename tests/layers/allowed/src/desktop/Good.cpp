// What the layers allow: the window on the application, the platform and SDL.
#include <SDL.h>

#include "app/Game.h"
#include "platform/engine/Engine.h"
