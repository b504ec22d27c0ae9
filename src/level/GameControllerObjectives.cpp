// The level's objectives, once per frame: the enemies text, then the kill thresholds of the level
// being played. Each threshold is an equality test, so two kills in one frame can step over one.
#include <string>

#include "level/GameController.h"
#include "platform/engine/SceneRefs.h"

namespace game {

using engine::Hide;
using engine::Show;

void GameController::Update() {
    if (Enemies) Enemies->text = std::to_string(DeadNumber) + "/" + std::to_string(EnemyCounter);
    ApplyLevelRules(DeadNumber);
}

void GameController::WinStep() {
    // The last kill may come after the player is down (a grenade in flight, a soldier's stray shot):
    // a lost level is not won on top of the fail panel.
    if (PlayerDown()) return;
    Unlock_Level();
    if (!istime) {
        StartRoutine(LevelCompleteFunction());
        istime = true;
    }
}

void GameController::ApplyLevelRules(int kills) {
    switch (LevelNumber) {
        case 0:
            if (kills == 2) Show(Snipercheckpoint);
            if (kills == 5) WinStep();
            break;
        case 1:
            if (kills == 4 && !istime) {
                Show(level1checkpoint);
                istime = true;
            }
            break;
        case 2:
            if (kills == 1 && !istime) {
                Show(level2checkpoint);
                istime = true;
            }
            break;
        case 3:
            // The object rides with the first anchor's parent, and the joystick stays hidden even when
            // the aiming aid shows it.
            if (childobject && parentobject) childobject->SetParent(parentobject->parent(), true);
            Hide(joystick);
            if (kills == 3) Show(Level4Grp2);
            if (kills == 7) Show(Level4Grp3);
            if (kills == 9) WinStep();
            break;
        case 4:
            // Under the second anchor every frame, set loose at exactly 4 kills.
            if (childobject && parentobject2) childobject->SetParent(parentobject2.get(), true);
            if (kills == 4) {
                if (childobject) childobject->SetParent(static_cast<engine::GameObject*>(nullptr), true);
                Show(level4checkpoint);
            }
            if (kills == 11) WinStep();
            break;
        case 5:
            if (kills == 3) Show(lev5CP1);
            if (kills == 9) Show(lev5CP2);
            break;
        case 6:
            if (kills == 6) Show(lev6Grp3);
            if (kills == 10) WinStep();
            break;
        case 7:
            if (kills == 5) Show(lev7Grp2);
            if (kills == 10) WinStep();
            break;
        case 8:
            if (kills == 5) Show(lev8Grp2);
            if (kills == 10) WinStep();
            break;
        case 9:
            // The last level: nothing after it to unlock.
            if (kills == 5) Show(lev9Grp2);
            if (kills == 12 && !istime && !PlayerDown()) {
                StartRoutine(LevelCompleteFunction());
                istime = true;
            }
            break;
        default:
            break;
    }
}

}  // namespace game
