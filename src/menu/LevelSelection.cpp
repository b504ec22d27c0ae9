#include "menu/LevelSelection.h"

#include "ads/AdsManager.h"
#include "game/Keys.h"
#include "menu/SceneRefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/store/Prefs.h"

using store::Prefs;

namespace game {

void LevelSelection::OnEnable() {
    if (!reported_) {
        reported_ = true;
        menu::ReportUnassigned(*this);
    }
    // Level 0 is always playable.
    if (Prefs::GetInt(keys::UnlockedLevel) == 0) Prefs::SetInt(keys::UnlockedLevel, 1);
    unlockLevelNum = Prefs::GetInt(keys::UnlockedLevel);
    unlockLevels(unlockLevelNum);

    // Past the last button (levels won through mission triggers can take the count beyond ten) no
    // highlight shows.
    // The count comes from the save, so any value may arrive: range-check before the -1.
    if (unlockLevelNum >= 1 && unlockLevelNum <= static_cast<int>(UnlockEffect.size()))
        menu::SetShown(UnlockEffect[unlockLevelNum - 1], true);
}

void LevelSelection::unlockLevels(int num) {
    // Locks only ever come off here; the scene starts with every lock on.
    for (int i = 0; i < num && i < static_cast<int>(levelButton.size()); ++i) {
        engine::Button* button = levelButton[i].get();
        if (!button) continue;
        if (engine::GameObject* lock = button->gameObject().child(0)) {
            lock->SetActive(false);
        } else {
            engine::Log::Error("LevelSelection: level button '" + button->gameObject().Path() +
                               "' has no lock overlay as its first child");
        }
    }
}

void LevelSelection::LevelCounter(int levelNum) {
    Prefs::SetInt(keys::Level, levelNum);
    if (levelNum >= unlockLevelNum) return;  // locked: the press only records the choice

    menu::Show(loading);
    StartRoutine(DelayLevel());
    // An interstitial that is not ready neither delays nor stops the move to the level.
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->Show_Interstitial();
    } else {
        engine::Log::Info("LevelSelection: no advert service; interstitial skipped");
    }
}

engine::Routine LevelSelection::DelayLevel() {
    co_await engine::WaitSeconds{1.0};
    engine::SceneManager::LoadSceneAsync("GamePlay");
}

void RegisterLevelSelection(engine::Registry& r) {
    r.Add<LevelSelection>("LevelSelection")
        .Field("levelButton", &LevelSelection::levelButton,
               "per level: its button; the button's first child is its lock overlay")
        .Field("UnlockEffect", &LevelSelection::UnlockEffect,
               "per level: the highlight shown on the newest playable level's button")
        .State("unlockLevelNum", &LevelSelection::unlockLevelNum,
               "the saved \"UnlockedLevel\" read when the panel was last shown")
        .Field("loading", &LevelSelection::loading, "the loading screen shown while the gameplay scene is prepared")
        .Handler("unlockLevels", &LevelSelection::unlockLevels)
        .Handler("LevelCounter", &LevelSelection::LevelCounter);
}

}  // namespace game
