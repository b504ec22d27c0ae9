// What the layers allow: the window on the application, the platform and SDL.
#include <SDL.h>

#include "app/Application.h"
#include "platform/engine/Engine.h"
