// Winning a level: the unlock step and the short wait before the win panel.
#include "level/GameController.h"
#include "menu/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneRefs.h"
#include "platform/store/Prefs.h"

namespace game {

using store::Prefs;

void GameController::Unlock_Level() {
    // While "Level" still names the level being played this finds nothing new to unlock; once the win
    // panel has raised "Level", it opens the following level.
    if (Prefs::GetInt(keys::Level) >= Prefs::GetInt(keys::UnlockedLevel)) Prefs::AddInt(keys::UnlockedLevel, 1);
}

engine::Routine GameController::LevelCompleteFunction() {
    co_await engine::WaitSeconds{2};
    LevelComplete_Panel();
}

void GameController::LevelComplete_Panel() {
    engine::Show(LevelComplete);
}

}  // namespace game
