// The kit on the engine.
#include "platform/engine/Engine.h"
// #include "player/FPSPlayer.h" in a comment is no include
