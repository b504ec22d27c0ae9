#pragma once
// The level controller of the gameplay scene: builds the level named by the saved "Level" when the
// scene starts (start point, level group, kill target, touch-control restrictions, environment, sound)
// and runs the opening cutscene sequences. Each frame it runs the level's objectives: the enemies text
// and the kill thresholds that open checkpoints, release enemy groups and start the win.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace game {

class GameController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // The running level's controller, published at start.
    static engine::Ref<GameController> Instance;

    ObjectRef Grenadeapnel;
    ObjectRef DoubleRewadbutton;
    ObjectRef Rewardbutton2;
    ObjectRef RunButt;
    ObjectRef Healthpanel;
    ObjectRef CoinPanel;
    ObjectRef Environment1, Environment2, Environment3;
    ObjectRef Nextbutton;
    ObjectRef lev9Grp2, lev8Grp2, lev7Grp2, lev6Grp3;
    ObjectRef lev5CP1, lev5CP2;
    ObjectRef Enemieslevel4;
    ObjectRef cutscenelevel0;
    ObjectRef TouchControlsPanel;
    ObjectRef Textlevel0;
    ObjectRef cutscenelevel2, cutscenelevel4;
    ObjectRef texttyperlevel2, texttyperlevel4;
    ObjectRef Snipercheckpoint, level1checkpoint, level4checkpoint, level2checkpoint;
    ObjectRef Level4Grp2, Level4Grp3;
    ObjectRef PausePanel;
    ObjectRef LevelComplete;
    ObjectRef Player;
    ObjectRef mainPlayer;
    ObjectRef joystick;
    ObjectRef HeadshotIcon, EnemyKillIcon;

    // Kills and headshots in the current level.
    static int DeadNumber;
    static int Headshot;

    int EnemyCounter = 0;
    engine::Ref<engine::Text> Enemies;
    std::vector<int> EnemyCountValue;
    std::vector<ObjectRef> startPosition;
    std::vector<ObjectRef> Levels;
    ObjectRef childobject, parentobject2, parentobject;
    bool istime = false;
    int LevelNumber = 0;
    ObjectRef HealthImage;
    ObjectRef AudioManager;
    engine::Ref<engine::Text> EnemyKilltext, EnemyKillRewardtext, Headshottext, Headshotrewardtext, TotalRewardtext,
        DoubleRewardtext, XPtext, Gemtext;
    int HeadshotReward = 0, EnemykillReward = 0, TotalReward = 0, XP = 0;
    engine::Ref<engine::Image> Star1, Star2, Star3;

    // Orientation step: the player faces the way the level's start point faces, before anything in the
    // scene runs its start step.
    void Awake() override;
    void Start() override;
    // The objective loop (GameControllerObjectives.cpp).
    void Update() override;

    engine::Routine CutsceneLevel0();
    engine::Routine CutsceneLevel2();
    engine::Routine CutsceneLevel4();

    // Outcome, pause and rewards (LevelOutcome.cpp).
    void Unlock_Level();
    engine::Routine LevelCompleteFunction();
    void LevelComplete_Panel();
    void DoubleReward();
    void DoubleRewardFunc();
    void GrenadeOfferbutton();
    void CoinOfferbutton();
    void PauseButton();
    void ResumeButtonFunc();
    void HomeButtonFunc();
    void Restart();
    void ButtonRestart2();
    void Nextlevelfunc();
    void ShowInterstitialAds();
    void AdsLink(std::string gamelink);

private:
    void SetUpLevel(int level);
    void ApplyLevelRules(int kills);
    void WinStep();
    // The level's kill rules end in the win step that unlocks the next level (the levels won by kills
    // but the last one).
    static bool KillWinUnlocks(int level);
    // The player has been shot down or is dying: the level is lost and its completions pay nothing.
    bool PlayerDown() const;
};

void RegisterGameController(engine::Registry& r);

}  // namespace game
