#include "level/GameController.h"

#include "menu/Keys.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/store/Prefs.h"

using engine::Log;
using engine::WaitSeconds;
using store::Prefs;

engine::Ref<GameController> GameController::Instance;
int GameController::DeadNumber = 0;
int GameController::Headshot = 0;

namespace {

void Show(const GameController::ObjectRef& o, bool on) {
    if (o) o->SetActive(on);
}

// The element of a per-level array, or null with an error line when the level has none. "Level" holds
// 10 right after the last level is won; no array has an element there, and the set-up must not read
// past its end.
template <class T>
const T* LevelElement(const std::vector<T>& array, int level, const char* field,
                      const char* consequence = "the level set-up stops here") {
    if (level < 0 || static_cast<size_t>(level) >= array.size()) {
        Log::Error(std::string("GameController: no ") + field + " for level " + std::to_string(level) + "; " +
                   consequence);
        return nullptr;
    }
    return &array[static_cast<size_t>(level)];
}

}  // namespace

void GameController::Awake() {
    const ObjectRef* start =
        LevelElement(startPosition, Prefs::GetInt(keys::Level), "startPosition", "the player keeps its orientation");
    if (!start || !*start || !mainPlayer) return;
    mainPlayer->transform().SetEulerAngles((*start)->transform().eulerAngles());
}

void GameController::Start() {
    engine::Application::SetSleepTimeout(engine::Application::kNeverSleep);
    Instance = this;
    LevelNumber = Prefs::GetInt(keys::Level);
    StartRoutine(CutsceneLevel0());
    StartRoutine(CutsceneLevel2());
    StartRoutine(CutsceneLevel4());
    DeadNumber = 0;
    Headshot = 0;
    HeadshotReward = 0;
    EnemykillReward = 0;
    XP = 0;
    SetUpLevel(Prefs::GetInt(keys::Level));
}

void GameController::SetUpLevel(int level) {
    const ObjectRef* start = LevelElement(startPosition, level, "startPosition");
    if (!start) return;
    if (Player && *start) Player->transform().SetPosition((*start)->transform().position());

    const ObjectRef* group = LevelElement(Levels, LevelNumber, "Levels");
    if (!group) return;
    Show(*group, true);

    const int* target = LevelElement(EnemyCountValue, LevelNumber, "EnemyCountValue");
    if (!target) return;
    EnemyCounter = *target;

    if (level == 3 || level == 4) {
        Show(joystick, false);
        Show(RunButt, false);
    }
    if (level == 0 || level == 2) Show(TouchControlsPanel, false);
    Show(Nextbutton, level != 9);

    // Levels 0-2 play in the first environment, 3-5 in the second, 6-9 in the third.
    if (level >= 0 && level <= 9) {
        const int env = level <= 2 ? 1 : level <= 5 ? 2 : 3;
        Show(Environment1, env == 1);
        Show(Environment2, env == 2);
        Show(Environment3, env == 3);
    }

    const int sound = Prefs::GetInt(keys::Sound);
    if (sound == 0) Show(AudioManager, true);
    if (sound == 1) Show(AudioManager, false);
}

engine::Routine GameController::CutsceneLevel0() {
    co_await WaitSeconds{5};
    Show(cutscenelevel0, false);
    Show(TouchControlsPanel, true);
    co_await WaitSeconds{6};
    Show(Textlevel0, false);
}

engine::Routine GameController::CutsceneLevel2() {
    co_await WaitSeconds{19.5};
    Show(cutscenelevel2, false);
    Show(texttyperlevel2, false);
}

engine::Routine GameController::CutsceneLevel4() {
    co_await WaitSeconds{10};
    Show(texttyperlevel4, false);
    Show(cutscenelevel4, false);
    Show(Enemieslevel4, true);
}

namespace {
int IntValue(const engine::Json& j) {
    if (!j.is_number_integer()) throw engine::FieldError("expected an integer");
    return j.get<int>();
}
}  // namespace

// The outcome, pause and reward handlers register in LevelOutcome.cpp.
void RegisterLevelOutcome(engine::TypeBuilder<GameController>& type);

void RegisterGameController() {
    static const bool resetRegistered = [] {
        engine::ProcessValues::OnReset([] {
            GameController::Instance = nullptr;
            GameController::DeadNumber = 0;
            GameController::Headshot = 0;
        });
        return true;
    }();
    (void)resetRegistered;
    using G = GameController;
    auto type = engine::Registry::Get().Add<G>("GameController");
    type.Field("Grenadeapnel", &G::Grenadeapnel)
        .Field("DoubleRewadbutton", &G::DoubleRewadbutton)
        .Field("Rewardbutton2", &G::Rewardbutton2)
        .Field("RunButt", &G::RunButt)
        .Field("Healthpanel", &G::Healthpanel)
        .Field("CoinPanel", &G::CoinPanel)
        .Field("Environment1", &G::Environment1)
        .Field("Environment2", &G::Environment2)
        .Field("Environment3", &G::Environment3)
        .Field("Nextbutton", &G::Nextbutton)
        .Field("lev9Grp2", &G::lev9Grp2)
        .Field("lev8Grp2", &G::lev8Grp2)
        .Field("lev7Grp2", &G::lev7Grp2)
        .Field("lev6Grp3", &G::lev6Grp3)
        .Field("lev5CP1", &G::lev5CP1)
        .Field("lev5CP2", &G::lev5CP2)
        .Field("Enemieslevel4", &G::Enemieslevel4)
        .Field("cutscenelevel0", &G::cutscenelevel0)
        .Field("TouchControlsPanel", &G::TouchControlsPanel)
        .Field("Textlevel0", &G::Textlevel0)
        .Field("cutscenelevel2", &G::cutscenelevel2)
        .Field("cutscenelevel4", &G::cutscenelevel4)
        .Field("texttyperlevel2", &G::texttyperlevel2)
        .Field("texttyperlevel4", &G::texttyperlevel4)
        .Field("Snipercheckpoint", &G::Snipercheckpoint)
        .Field("level1checkpoint", &G::level1checkpoint)
        .Field("level4checkpoint", &G::level4checkpoint)
        .Field("level2checkpoint", &G::level2checkpoint)
        .Field("Level4Grp2", &G::Level4Grp2)
        .Field("Level4Grp3", &G::Level4Grp3)
        .Field("PausePanel", &G::PausePanel)
        .Field("LevelComplete", &G::LevelComplete)
        .Field("Player", &G::Player)
        .Field("mainPlayer", &G::mainPlayer)
        .Field("joystick", &G::joystick)
        .Field("HeadshotIcon", &G::HeadshotIcon)
        .Field("EnemyKillIcon", &G::EnemyKillIcon)
        .Field(
            "DeadNumber", "int", [](G&, const engine::Json& j) { G::DeadNumber = IntValue(j); },
            [](const G&) -> engine::Json { return G::DeadNumber; })
        .Field(
            "Headshot", "int", [](G&, const engine::Json& j) { G::Headshot = IntValue(j); },
            [](const G&) -> engine::Json { return G::Headshot; })
        .Field("EnemyCounter", &G::EnemyCounter)
        .Field("Enemies", &G::Enemies)
        .Field("EnemyCountValue", &G::EnemyCountValue)
        .Field("startPosition", &G::startPosition)
        .Field("Levels", &G::Levels)
        .Field("childobject", &G::childobject)
        .Field("parentobject2", &G::parentobject2)
        .Field("parentobject", &G::parentobject)
        .Field("istime", &G::istime)
        .Field("LevelNumber", &G::LevelNumber)
        .Field("HealthImage", &G::HealthImage)
        .Field("AudioManager", &G::AudioManager)
        .Field("EnemyKilltext", &G::EnemyKilltext)
        .Field("EnemyKillRewardtext", &G::EnemyKillRewardtext)
        .Field("Headshottext", &G::Headshottext)
        .Field("Headshotrewardtext", &G::Headshotrewardtext)
        .Field("TotalRewardtext", &G::TotalRewardtext)
        .Field("DoubleRewardtext", &G::DoubleRewardtext)
        .Field("XPtext", &G::XPtext)
        .Field("Gemtext", &G::Gemtext)
        .Field("HeadshotReward", &G::HeadshotReward)
        .Field("EnemykillReward", &G::EnemykillReward)
        .Field("TotalReward", &G::TotalReward)
        .Field("XP", &G::XP)
        .Field("Star1", &G::Star1)
        .Field("Star2", &G::Star2)
        .Field("Star3", &G::Star3);
    RegisterLevelOutcome(type);
}
