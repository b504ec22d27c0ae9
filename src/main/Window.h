#pragma once
// The game in a window, as the command line starts it: scenario scripts first, when there are any,
// to set the game up without drawing (a scene, a player's progress); then the window plays on from
// where they leave it. Without scripts the game boots at its start scene.
#include <filesystem>
#include <vector>

#include "app/Game.h"
#include "desktop/Desktop.h"

namespace entry {

struct WindowOptions : desktop::Options {
    app::Options game;
    std::vector<std::filesystem::path> scripts;
};

// The exit code: the first failing script's (1 or 2), else the window's.
int PlayInWindow(const WindowOptions& options, const desktop::Inspector& inspect = {});

}  // namespace entry
