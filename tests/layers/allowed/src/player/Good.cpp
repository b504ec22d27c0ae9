// The game on the kit.
#include "platform/kit/PlayerContract.h"
