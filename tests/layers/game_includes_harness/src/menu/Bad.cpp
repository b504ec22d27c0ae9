// A menu driving the script runner.
#include "game/Keys.h"
#include "harness/Runner.h"
