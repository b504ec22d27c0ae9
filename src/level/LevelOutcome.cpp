// The level controller around the end of a level and while the player interrupts it: the unlock step,
// the wait before the win panel, the win panel with its reward and offer, the double reward and the
// offers' grants, pause and resume, and the buttons that leave, restart or move on.
//
// Scene loads asked for here happen at the end of the frame, so a handler that loads a scene and then
// asks for an interstitial still asks from the gameplay scene; the advert service survives the load.
// None of these handlers touches the time scale except pause and resume: the next scene's own start
// sets it back to 1 (the player in the gameplay scene, the armory in the menu).
#include <cstdint>
#include <limits>
#include <string>

#include "ads/AdsManager.h"
#include "game/Keys.h"
#include "level/GameController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "platform/kit/PlayerContract.h"
#include "platform/store/Prefs.h"

namespace game {

using engine::SetShown;
using engine::WaitSeconds;
using store::Prefs;

namespace {

constexpr int kCoinsPerKill = 8;
constexpr int kCoinsPerHeadshot = 12;
constexpr int kCoinsPerWin = 500;
constexpr int kGemsPerWin = 3;
constexpr int kGemsForDoubleReward = 3;
constexpr int kGrenadesOffered = 2;
constexpr int kCoinsOffered = 250;
constexpr double kWinPanelDelay = 2.0;

// Counters pushed to absurd values (a script, a damaged save) must not overflow the reward sums.
int Clamped(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (auto* text = t.get()) text->text = s;
}

}  // namespace

void GameController::Unlock_Level() {
    if (Prefs::GetInt(keys::Level) >= Prefs::GetInt(keys::UnlockedLevel)) Prefs::AddInt(keys::UnlockedLevel, 1);
}

engine::Routine GameController::LevelCompleteFunction() {
    co_await WaitSeconds{kWinPanelDelay};
    LevelComplete_Panel();
}

bool GameController::PlayerDown() const {
    const auto* player = Player ? Player->GetComponent<kit::PlayerContract>() : nullptr;
    return player && player->IsDown();
}

void GameController::LevelComplete_Panel() {
    // A win counting down when the player went down (the wait before this panel, the mission's
    // closing cutscene) ends here: the fail panel stands, and nothing is paid or unlocked.
    if (PlayerDown()) {
        engine::Log::Info("GameController: the player is down; the level-complete screen is not shown");
        return;
    }
    HeadshotReward = Clamped(std::int64_t{Headshot} * kCoinsPerHeadshot);
    EnemykillReward = Clamped(std::int64_t{DeadNumber} * kCoinsPerKill);
    TotalReward = Clamped(std::int64_t{HeadshotReward} + EnemykillReward + kCoinsPerWin);
    XP = TotalReward / 2;

    Prefs::AddInt(keys::TotalReward, TotalReward);
    Prefs::AddInt(keys::XP, XP);
    Prefs::AddInt(keys::Gem, kGemsPerWin);

    SetShown(LevelComplete, true);

    // From here on "Level" names the following level.
    Prefs::AddInt(keys::Level, 1);
    // The objective loop unlocks the next level on the frame after this one, but only while the kill
    // count still equals the final threshold; a kill during the wait before this panel moves it past,
    // and the level just won would stay locked. Unlocking here gives the same result in the usual case
    // and keeps the unlock when that happens. A replay of an older level still unlocks nothing.
    if (KillWinUnlocks(LevelNumber)) Unlock_Level();

    if (Headshot >= 3) SetShown(Star2, true);
    if (Headshot >= 4) SetShown(Star3, true);
    // The best stars of the level for its level-selection card: the first star with every win.
    const int stars = 1 + (Headshot >= 3 ? 1 : 0) + (Headshot >= 4 ? 1 : 0);
    if (const std::string starsKey = keys::LevelStars(LevelNumber); !starsKey.empty() && Prefs::GetInt(starsKey) < stars)
        Prefs::SetInt(starsKey, stars);

    SetText(Headshottext, std::to_string(Headshot));
    SetText(Headshotrewardtext, std::to_string(HeadshotReward));
    SetText(EnemyKilltext, std::to_string(DeadNumber));
    SetText(EnemyKillRewardtext, std::to_string(EnemykillReward));
    SetText(TotalRewardtext, std::to_string(TotalReward));
    SetText(XPtext, std::to_string(XP));
    SetText(DoubleRewardtext, std::to_string(std::int64_t{TotalReward} * 2));
    SetText(Gemtext, "0" + std::to_string(6));

    // One offer per win, by the level just played: health kits, grenades, coins in turn.
    if (LevelNumber >= 0 && LevelNumber <= 9) {
        const int offer = LevelNumber % 3;
        SetShown(Healthpanel, offer == 0);
        SetShown(Grenadeapnel, offer == 1);
        SetShown(CoinPanel, offer == 2);
    }
}

void GameController::DoubleReward() { Prefs::SetInt(keys::DoubleReward, 1); }

void GameController::DoubleRewardFunc() {
    SetShown(DoubleRewadbutton, false);
    SetShown(Rewardbutton2, true);
    Prefs::AddInt(keys::TotalReward, TotalReward);
    Prefs::AddInt(keys::Gem, kGemsForDoubleReward);
}

void GameController::GrenadeOfferbutton() { Prefs::AddInt(keys::Grenade, kGrenadesOffered); }

void GameController::CoinOfferbutton() { Prefs::AddInt(keys::TotalReward, kCoinsOffered); }

void GameController::PauseButton() {
    SetShown(PausePanel, true);
    engine::Time::SetTimeScale(0);
    ShowInterstitialAds();
}

void GameController::ResumeButtonFunc() {
    SetShown(PausePanel, false);
    engine::Time::SetTimeScale(1);
}

void GameController::HomeButtonFunc() {
    engine::SceneManager::LoadScene("MainMenu");
    ShowInterstitialAds();
}

void GameController::Restart() {
    ShowInterstitialAds();
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveBuildIndex());
}

void GameController::ButtonRestart2() {
    ShowInterstitialAds();
    // The win already raised "Level"; lowering it replays the level just won.
    Prefs::AddInt(keys::Level, -1);
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveBuildIndex());
}

void GameController::Nextlevelfunc() {
    Prefs::SetInt(keys::NextLevel, 1);
    engine::SceneManager::LoadScene("MainMenu");
    ShowInterstitialAds();
}

void GameController::ShowInterstitialAds() {
    if (auto* ads = AdsManager::instance.get()) ads->Show_Interstitial();
}

void GameController::AdsLink(std::string gamelink) { engine::Application::OpenURL(gamelink); }

void RegisterLevelOutcome(engine::TypeBuilder<GameController>& type) {
    using G = GameController;
    type.Handler("Unlock_Level", &G::Unlock_Level)
        .Handler("LevelComplete_Panel", &G::LevelComplete_Panel)
        .Handler("DoubleReward", &G::DoubleReward)
        .Handler("DoubleRewardFunc", &G::DoubleRewardFunc)
        .Handler("GrenadeOfferbutton", &G::GrenadeOfferbutton)
        .Handler("CoinOfferbutton", &G::CoinOfferbutton)
        .Handler("PauseButton", &G::PauseButton)
        .Handler("ResumeButtonFunc", &G::ResumeButtonFunc)
        .Handler("HomeButtonFunc", &G::HomeButtonFunc)
        .Handler("Restart", &G::Restart)
        .Handler("ButtonRestart2", &G::ButtonRestart2)
        .Handler("Nextlevelfunc", &G::Nextlevelfunc)
        .Handler("ShowInterstitialAds", &G::ShowInterstitialAds)
        .Handler("AdsLink", &G::AdsLink);
}

}  // namespace game
