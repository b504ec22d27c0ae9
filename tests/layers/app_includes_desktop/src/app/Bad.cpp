// The game's owner reaching up into the window it is drawn in.
#include "platform/engine/Engine.h"
#include "desktop/Desktop.h"
