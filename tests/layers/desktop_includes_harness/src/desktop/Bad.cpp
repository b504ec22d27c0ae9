// The window running scripts by itself.
#include "desktop/Input.h"
#include "harness/Runner.h"
