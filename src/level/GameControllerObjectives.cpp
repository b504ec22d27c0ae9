// The level's objectives, once per frame: the enemies text, then the kill rules of the level being
// played. Each rule is an equality test, so two kills in one frame can step over one.
#include <string>

#include "level/GameController.h"
#include "platform/engine/SceneRefs.h"

namespace game {

using engine::Hide;
using engine::Show;

namespace {

using G = GameController;

enum class KillStep {
    Show,        // show the object (if assigned)
    ShowOnce,    // show the object and set istime, unless istime is already set
    SetLoose,    // move childobject to the scene root, keeping its place, and show the object
    Win,         // the win step: unlock the next level, start the win sequence once
    WinLastLevel // start the win sequence once; there is no next level to unlock
};

// A rule at this count stands for the level's kill target, the EnemyCountValue element the set-up read
// into EnemyCounter: the number the HUD shows after the slash is the number that wins.
constexpr int kTarget = -1;

struct KillRule {
    int level;
    int kills;
    KillStep step;
    G::ObjectRef G::*object;
};

// Every kill rule of every level, in the order a level applies them. Levels 1, 2 and 5 are won through
// the player's mission zones, not here.
constexpr KillRule kKillRules[] = {
    {0, 2, KillStep::Show, &G::Snipercheckpoint},
    {0, kTarget, KillStep::Win, nullptr},
    {1, 4, KillStep::ShowOnce, &G::level1checkpoint},
    {2, 1, KillStep::ShowOnce, &G::level2checkpoint},
    {3, 3, KillStep::Show, &G::Level4Grp2},
    {3, 7, KillStep::Show, &G::Level4Grp3},
    {3, kTarget, KillStep::Win, nullptr},
    {4, 4, KillStep::SetLoose, &G::level4checkpoint},
    {4, kTarget, KillStep::Win, nullptr},
    {5, 3, KillStep::Show, &G::lev5CP1},
    {5, 9, KillStep::Show, &G::lev5CP2},
    {6, 6, KillStep::Show, &G::lev6Grp3},
    {6, kTarget, KillStep::Win, nullptr},
    {7, 5, KillStep::Show, &G::lev7Grp2},
    {7, kTarget, KillStep::Win, nullptr},
    {8, 5, KillStep::Show, &G::lev8Grp2},
    {8, kTarget, KillStep::Win, nullptr},
    {9, 5, KillStep::Show, &G::lev9Grp2},
    {9, kTarget, KillStep::WinLastLevel, nullptr},
};

}  // namespace

bool GameController::KillWinUnlocks(int level) {
    for (const KillRule& rule : kKillRules)
        if (rule.level == level && rule.step == KillStep::Win) return true;
    return false;
}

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
    // The every-frame moves come before the kill rules.
    if (LevelNumber == 3) {
        // The object rides with the first anchor's parent, and the joystick stays hidden even when the
        // aiming aid shows it.
        if (childobject && parentobject) childobject->SetParent(parentobject->parent(), true);
        Hide(joystick);
    } else if (LevelNumber == 4) {
        // Under the second anchor every frame; the kill rule below sets it loose at exactly 4 kills.
        if (childobject && parentobject2) childobject->SetParent(parentobject2.get(), true);
    }

    for (const KillRule& rule : kKillRules) {
        if (rule.level != LevelNumber) continue;
        // A level whose set-up stopped before its kill target, or whose target is 0, is never won
        // here: without this, its first frame (0 kills) would win it.
        const int at = rule.kills == kTarget ? EnemyCounter : rule.kills;
        if (at <= 0 || kills != at) continue;
        switch (rule.step) {
            case KillStep::Show:
                Show(this->*rule.object);
                break;
            case KillStep::ShowOnce:
                if (!istime) {
                    Show(this->*rule.object);
                    istime = true;
                }
                break;
            case KillStep::SetLoose:
                if (childobject) childobject->SetParent(static_cast<engine::GameObject*>(nullptr), true);
                Show(this->*rule.object);
                break;
            case KillStep::Win:
                WinStep();
                break;
            case KillStep::WinLastLevel:
                if (!istime && !PlayerDown()) {
                    StartRoutine(LevelCompleteFunction());
                    istime = true;
                }
                break;
        }
    }
}

}  // namespace game
