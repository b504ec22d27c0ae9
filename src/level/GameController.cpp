/*
 * Sets up the gameplay scene for the saved level and describes the controller to the engine's
 * registry. Awake only turns the player; Start then publishes the instance, launches the cutscene
 * routines, clears the counters and calls SetUpLevel. Per-level arrays are read through
 * LevelElement, so a level without an element logs an error and ends that step. The kill target
 * stored here is what the per-frame kill rules later compare with the class-wide kill count.
 */
#include "level/GameController.h"

#include "game/Keys.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "platform/store/Prefs.h"

namespace game {

using engine::Log;
using engine::WaitSeconds;
using store::Prefs;

engine::Ref<GameController> GameController::Instance;
int GameController::DeadNumber = 0;
int GameController::Headshot = 0;

namespace {

// The element of a per-level array, or null with an error line when the level has none. "Level" holds
// 10 right after the last level is won; no array has an element there, and the set-up must not read
// past its end.
template <class T>
const T* LevelElement(const std::vector<T>& array, int level, const char* field,
                      const char* consequence = "the level set-up stops here") {
    // With ten elements, level 9 is the last accepted: level 10 gives 10 >= 10 and returns null. A
    // negative level is refused before the cast could turn it into a huge index.
    if (level < 0 || static_cast<size_t>(level) >= array.size()) {
        Log::Error(std::string("GameController: no ") + field + " for level " + std::to_string(level) + "; " +
                   consequence);
        return nullptr;
    }
    // Points into the caller's vector, so it is valid only while that vector is not resized. The
    // callers here use it at once and do not keep it.
    return &array[static_cast<size_t>(level)];
}

}  // namespace

void GameController::Awake() {
    // Reads the saved level itself because LevelNumber is not filled in until Start.
    const ObjectRef* start =
        LevelElement(startPosition, Prefs::GetInt(keys::Level), "startPosition", "the player keeps its orientation");
    // Two different gaps end here: no array element for the level, which has been logged, and an
    // element that exists but refers to no object, which passes silently.
    if (!start || !*start || !mainPlayer) return;
    mainPlayer->transform().SetEulerAngles((*start)->transform().eulerAngles());
}

void GameController::Start() {
    engine::Application::SetSleepTimeout(engine::Application::kNeverSleep);
    Instance = this;
    // Must come before SetUpLevel, which picks the level group and the kill target by LevelNumber
    // and not by its argument.
    LevelNumber = Prefs::GetInt(keys::Level);
    // All three routines start whatever the level is. Each one begins with a wait, so none of
    // their changes happens before SetUpLevel has run, and they go on even if the set-up stops
    // early.
    StartRoutine(CutsceneLevel0());
    StartRoutine(CutsceneLevel2());
    StartRoutine(CutsceneLevel4());
    // The kill and headshot counts are static and outlive the controller of the previous level.
    // Left uncleared, old kills would count toward this level's rules, which match exact numbers.
    DeadNumber = 0;
    Headshot = 0;
    HeadshotReward = 0;
    EnemykillReward = 0;
    XP = 0;
    SetUpLevel(Prefs::GetInt(keys::Level));
}

// The order decides what a partly configured level gets, as each missing array element returns at
// once. With level 10 and ten start points, nothing below the first check runs: no group is shown,
// no environment is chosen and EnemyCounter is not set.
void GameController::SetUpLevel(int level) {
    const ObjectRef* start = LevelElement(startPosition, level, "startPosition");
    if (!start) return;
    // An unassigned player or start point skips only the placement; the rest of the set-up goes
    // on.
    if (Player && *start) Player->transform().SetPosition((*start)->transform().position());

    const ObjectRef* group = LevelElement(Levels, LevelNumber, "Levels");
    if (!group) return;
    engine::SetShown(*group, true);

    const int* target = LevelElement(EnemyCountValue, LevelNumber, "EnemyCountValue");
    if (!target) return;
    // The kill rules marked kTarget use this number. While it is 0 they are skipped, so a set-up
    // that stopped above cannot win the level at 0 kills.
    EnemyCounter = *target;

    // On level 3 the kill-rule step also hides the joystick again every frame; on level 4 this is
    // the only hiding done by the controller's set-up and rules.
    if (level == 3 || level == 4) {
        engine::SetShown(joystick, false);
        engine::SetShown(RunButt, false);
    }
    // CutsceneLevel0 shows the panel again after 5 seconds, on level 2 as well as on level 0.
    if (level == 0 || level == 2) engine::SetShown(TouchControlsPanel, false);
    // Level 9 is the last, so its win panel offers no next level.
    engine::SetShown(Nextbutton, level != 9);

    // Levels 0-2 play in the first environment, 3-5 in the second, 6-9 in the third.
    if (level >= 0 && level <= 9) {
        const int env = level <= 2 ? 1 : level <= 5 ? 2 : 3;
        // All three are set each time, so an environment left active in the scene is switched off.
        // Level 4, for example, fails the first test, passes the second and gets environment 2
        // alone.
        engine::SetShown(Environment1, env == 1);
        engine::SetShown(Environment2, env == 2);
        engine::SetShown(Environment3, env == 3);
    }

    // The saved value is inverted from what one might expect: 0 turns the audio object on and 1
    // turns it off. Any other value leaves it as the scene has it.
    const int sound = Prefs::GetInt(keys::Sound);
    if (sound == 0) engine::SetShown(AudioManager, true);
    if (sound == 1) engine::SetShown(AudioManager, false);
}

// The waits add up: the cutscene goes at 5 seconds and the mission text at 11. CutsceneLevel2 does
// not show the touch panel, so limiting this routine to level 0 would take away the step that
// restores it on level 2.
engine::Routine GameController::CutsceneLevel0() {
    co_await WaitSeconds{5};
    engine::SetShown(cutscenelevel0, false);
    engine::SetShown(TouchControlsPanel, true);
    co_await WaitSeconds{6};
    engine::SetShown(Textlevel0, false);
}

engine::Routine GameController::CutsceneLevel2() {
    co_await WaitSeconds{19.5};
    engine::SetShown(cutscenelevel2, false);
    engine::SetShown(texttyperlevel2, false);
}

// Holds the level's enemies back until the cutscene and its text are gone, 10 seconds after the
// start.
engine::Routine GameController::CutsceneLevel4() {
    co_await WaitSeconds{10};
    engine::SetShown(texttyperlevel4, false);
    engine::SetShown(cutscenelevel4, false);
    engine::SetShown(Enemieslevel4, true);
}

namespace {
// Refuses anything but a JSON integer, so 2.5 or a quoted "2" throws a field error instead of
// being rounded or converted into a count.
int IntValue(const engine::Json& j) {
    if (!j.is_number_integer()) throw engine::FieldError("expected an integer");
    return j.get<int>();
}
}  // namespace

// The outcome, pause and reward handlers register in LevelOutcome.cpp.
void RegisterLevelOutcome(engine::TypeBuilder<GameController>& type);

void RegisterGameController(engine::Registry& r) {
    using G = GameController;
    auto type = r.Add<G>("GameController");
    // Static members belong to no single controller, so creating a new one does not reset them;
    // this function puts them back to their initial values.
    type.ClassWide([] {
        G::Instance = nullptr;
        G::DeadNumber = 0;
        G::Headshot = 0;
    });
    // Field entries describe what the scene supplies, State entries the values that change during
    // play. DeadNumber and Headshot need a setter and getter pair because the address of a static
    // member is a plain pointer, not a pointer to member.
    type.Field("Grenadeapnel", &G::Grenadeapnel, "the win panel's grenade offer")
        .Field("DoubleRewadbutton", &G::DoubleRewadbutton, "the win panel's double-reward button")
        .Field("Rewardbutton2", &G::Rewardbutton2, "shown in place of the double-reward button once it was used")
        .Field("RunButt", &G::RunButt, "the run button of the touch controls")
        .Field("Healthpanel", &G::Healthpanel, "the win panel's health-kit offer")
        .Field("CoinPanel", &G::CoinPanel, "the win panel's coin offer")
        .Field("Environment1", &G::Environment1, "environment (scenery, lighting) 1 of 3")
        .Field("Environment2", &G::Environment2, "environment 2 of 3")
        .Field("Environment3", &G::Environment3, "environment 3 of 3")
        .Field("Nextbutton", &G::Nextbutton, "the win panel's next-level button")
        .Field("lev9Grp2", &G::lev9Grp2, "enemy group released on level 9")
        .Field("lev8Grp2", &G::lev8Grp2, "enemy group released on level 8")
        .Field("lev7Grp2", &G::lev7Grp2, "enemy group released on level 7")
        .Field("lev6Grp3", &G::lev6Grp3, "enemy group released on level 6")
        .Field("lev5CP1", &G::lev5CP1, "first checkpoint of level 5")
        .Field("lev5CP2", &G::lev5CP2, "second checkpoint of level 5")
        .Field("Enemieslevel4", &G::Enemieslevel4, "enemies released when the level-4 cutscene ends")
        .Field("cutscenelevel0", &G::cutscenelevel0, "the level-0 opening cutscene")
        .Field("TouchControlsPanel", &G::TouchControlsPanel, "the on-screen touch-control panel")
        .Field("Textlevel0", &G::Textlevel0, "the level-0 mission text")
        .Field("cutscenelevel2", &G::cutscenelevel2, "the level-2 opening cutscene")
        .Field("cutscenelevel4", &G::cutscenelevel4, "the level-4 opening cutscene")
        .Field("texttyperlevel2", &G::texttyperlevel2, "the typewriter mission text of level 2")
        .Field("texttyperlevel4", &G::texttyperlevel4, "the typewriter mission text of level 4")
        .Field("Snipercheckpoint", &G::Snipercheckpoint, "checkpoint opened by kills on level 0")
        .Field("level1checkpoint", &G::level1checkpoint, "checkpoint opened by kills on level 1")
        .Field("level4checkpoint", &G::level4checkpoint, "checkpoint opened by kills on level 4")
        .Field("level2checkpoint", &G::level2checkpoint, "checkpoint opened by kills on level 2")
        .Field("Level4Grp2", &G::Level4Grp2, "enemy group released on level 3 (the player's fourth)")
        .Field("Level4Grp3", &G::Level4Grp3, "second enemy group released on level 3")
        .Field("PausePanel", &G::PausePanel, "the pause panel")
        .Field("LevelComplete", &G::LevelComplete, "the win panel")
        .Field("Player", &G::Player, "the player object placed at the start point")
        .Field("mainPlayer", &G::mainPlayer, "the player object that takes the start point's orientation")
        .Field("joystick", &G::joystick, "the movement joystick of the touch controls")
        .Field("HeadshotIcon", &G::HeadshotIcon, "HUD icon flashed on a headshot")
        .Field("EnemyKillIcon", &G::EnemyKillIcon, "HUD icon flashed on a kill")
        .State(
            "DeadNumber", "int", [](G&, const engine::Json& j) { G::DeadNumber = IntValue(j); },
            [](const G&) -> engine::Json { return G::DeadNumber; }, "enemies killed in this level (class-wide)")
        .State(
            "Headshot", "int", [](G&, const engine::Json& j) { G::Headshot = IntValue(j); },
            [](const G&) -> engine::Json { return G::Headshot; }, "headshot kills in this level (class-wide)")
        .State("EnemyCounter", &G::EnemyCounter, "the level's kill target, from EnemyCountValue at start")
        .Field("Enemies", &G::Enemies, "the HUD enemies text: kills, a slash, the target")
        .Field("EnemyCountValue", &G::EnemyCountValue,
               "kill target per level, shown after the slash; on the levels won by kills, the count that wins")
        .Field("startPosition", &G::startPosition, "start point per level (position and orientation)")
        .Field("Levels", &G::Levels, "the object group of each level")
        .Field("childobject", &G::childobject, "the object re-parented on levels 3 and 4")
        .Field("parentobject2", &G::parentobject2, "second anchor of the re-parented object")
        .Field("parentobject", &G::parentobject, "first anchor of the re-parented object")
        .State("istime", &G::istime, "set once the win sequence was started")
        .State("LevelNumber", &G::LevelNumber, "the level being played, read from \"Level\" at start")
        .Field("HealthImage", &G::HealthImage, "the health warning image with its audio source")
        .Field("AudioManager", &G::AudioManager, "the level's audio object; active means sound plays")
        .Field("EnemyKilltext", &G::EnemyKilltext, "win panel: enemies killed")
        .Field("EnemyKillRewardtext", &G::EnemyKillRewardtext, "win panel: coins for kills")
        .Field("Headshottext", &G::Headshottext, "win panel: headshots")
        .Field("Headshotrewardtext", &G::Headshotrewardtext, "win panel: coins for headshots")
        .Field("TotalRewardtext", &G::TotalRewardtext, "win panel: the level's coins")
        .Field("DoubleRewardtext", &G::DoubleRewardtext, "win panel: the doubled coins")
        .Field("XPtext", &G::XPtext, "win panel: experience")
        .Field("Gemtext", &G::Gemtext, "win panel: gems")
        .State("HeadshotReward", &G::HeadshotReward, "coins for the current win's headshots")
        .State("EnemykillReward", &G::EnemykillReward, "coins for the current win's kills")
        .State("TotalReward", &G::TotalReward, "coins of the current win")
        .State("XP", &G::XP, "experience of the current win")
        .Field("Star1", &G::Star1, "the win panel's first star")
        .Field("Star2", &G::Star2, "the win panel's second star")
        .Field("Star3", &G::Star3, "the win panel's third star");
    // Passes on the same builder, so the outcome handlers are added to this type's registration
    // and not to a second one.
    RegisterLevelOutcome(type);
}

}  // namespace game
