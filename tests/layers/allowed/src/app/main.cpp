// The command line sits on top of both front ends.
#include "desktop/Desktop.h"
#include "harness/Runner.h"
