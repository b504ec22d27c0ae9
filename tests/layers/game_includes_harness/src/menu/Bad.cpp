// A menu driving the script runner.
#include "menu/Keys.h"
#include "harness/Runner.h"
