#pragma once
// The autoplay bot as a demo in a window: the same run as headless, stepped by the window at the
// display's pace, so a person can watch it play.
#include <ostream>

#include "main/Window.h"
#include "harness/Autoplay.h"

namespace entry {

// 2 when no window can be opened (after one line saying so); else the run's code.
int AutoplayInWindow(const WindowOptions& window, const harness::AutoplayOptions& options, std::ostream& out);

}  // namespace entry
