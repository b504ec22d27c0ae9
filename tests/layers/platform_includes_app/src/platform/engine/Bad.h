#pragma once
// The engine knowing the application that owns it.
#include "app/Game.h"
