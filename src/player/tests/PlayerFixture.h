/*
 * Writes a small test scene as JSON text, loads it through the scene loader and hands tests a
 * running player with its input mapping. PlayerScene joins the HUD, the view models, the rig and
 * the floor into one text, in which components refer to objects by path, so names and paths have
 * to change together. A test calls Boot first, since engine_, player and input are empty until
 * then, and after that sets touch state and steps frames. Text, loader and services stay alive for
 * the whole test because the scene can be built again while it runs.
 */
#pragma once
// The kit's player rig with the game's player and input mapping, on a floor, with the HUD objects
// the player's start step reaches for. Tests drive it with touch input, frame by frame, as a player
// would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "types/TypeList.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "platform/touch/TouchInput.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "support/TestSupport.h"
#include "support/Services.h"

namespace playertest {

using game::FPSPlayer;
using game::InputControl;

// The fixed step makes game time a matter of counting frames: 60 calls of Frame advance the engine
// by one second of unscaled time.
inline constexpr double kFrame = 1.0 / 60.0;

// Pastes both arguments in as they are, without escaping, so components must already be valid
// JSON, with commas between several entries.
inline std::string HudObject(const std::string& name, const std::string& components) {
    return R"({ "name": ")" + name + R"(", "components": [ )" + components + " ] }";
}

// The scene's objects, with `playerFields` merged into the player's FPSPlayer entry and `extraObjects`
// (a comma-separated list of objects) added at the end.
inline std::string PlayerScene(const std::string& playerFields, const std::string& extraObjects = "") {
    // The player and input entries below look these objects up by name, as in "/HUD/healthUiObj";
    // renaming one here means changing its path there.
    const std::string hud = std::string(R"({ "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [ )") +
        HudObject("crosshairUiObj", R"({ "type": "Image", "color": [1, 1, 1, 0.8] })") + "," +
        HudObject("hitmarkerUiObj", R"({ "type": "Image" })") + "," +
        HudObject("painFadeObj", R"({ "type": "Image", "color": [0.8, 0, 0, 0.5] }, { "type": "PainOverlay" })") + "," +
        HudObject("levelLoadFadeObj", R"({ "type": "Image", "color": [0, 0, 0, 0] }, { "type": "ScreenFader" })") + "," +
        HudObject("healthUiObj", R"({ "type": "Text" }, { "type": "HealthReadout" })") + "," +
        HudObject("healthUiObjShadow", R"({ "type": "Text" }, { "type": "HealthReadout" })") + "," +
        HudObject("hungerUiObj", R"({ "type": "Text" }, { "type": "HungerReadout" })") + "," +
        HudObject("hungerUiObjShadow", R"({ "type": "Text" }, { "type": "HungerReadout" })") + "," +
        HudObject("thirstUiObj", R"({ "type": "Text" }, { "type": "ThirstReadout" })") + "," +
        HudObject("thirstUiObjShadow", R"({ "type": "Text" }, { "type": "ThirstReadout" })") + "," +
        HudObject("waveUiObj", R"({ "type": "Text" })") + "," + HudObject("waveUiObjShadow", R"({ "type": "Text" })") +
        "," + HudObject("warmupUiObj", R"({ "type": "Text" })") + "," +
        HudObject("warmupUiObjShadow", R"({ "type": "Text" })") + "," +
        HudObject("healthcountertext", R"({ "type": "Text" })") + "," +
        HudObject("Healthbar", R"({ "type": "Image", "imageType": "Filled" })") + "," +
        HudObject("AimCrossshare", R"({ "type": "Image" })") + "," + HudObject("ScopeImage1", R"({ "type": "Image" })") +
        "," + HudObject("ScopeImage2", R"({ "type": "Image" })") + " ] }";
    const std::string views =
        R"({ "name": "Views", "children": [ { "name": "Sniper_Anim" }, { "name": "ArmMesh1" }, { "name": "ArmMesh2" }, { "name": "Sniper_Anim2" } ] })";
    // A path ending in "#Text" or "#Image" refers to that component, a plain path to the object.
    // playerFields goes in last with its own leading comma, added only when there is something to
    // follow: "hitPoints": 6 becomes , "hitPoints": 6 before the closing brace.
    const std::string player = R"({ "type": "FPSPlayer",
        "canvasObj": "/HUD", "crosshairUiObj": "/HUD/crosshairUiObj", "hitmarkerUiObj": "/HUD/hitmarkerUiObj",
        "painFadeObj": "/HUD/painFadeObj", "levelLoadFadeObj": "/HUD/levelLoadFadeObj",
        "healthUiObj": "/HUD/healthUiObj", "healthUiObjShadow": "/HUD/healthUiObjShadow",
        "hungerUiObj": "/HUD/hungerUiObj", "hungerUiObjShadow": "/HUD/hungerUiObjShadow",
        "thirstUiObj": "/HUD/thirstUiObj", "thirstUiObjShadow": "/HUD/thirstUiObjShadow",
        "waveUiObj": "/HUD/waveUiObj", "waveUiObjShadow": "/HUD/waveUiObjShadow",
        "warmupUiObj": "/HUD/warmupUiObj", "warmupUiObjShadow": "/HUD/warmupUiObjShadow",
        "healthcountertext": "/HUD/healthcountertext#Text", "Healthbar": "/HUD/Healthbar#Image",
        "aimingReticle": "sprite:crosshair", "hitmarkerReticle": "sprite:hitmarker",
        "enterBulletTimeFx": "clip:bullet_time_enter", "exitBulletTimeFx": "clip:bullet_time_exit")" +
        (playerFields.empty() ? "" : ", " + playerFields) + " }";
    // The camera belongs to the rig, so its path starts with "./", while the HUD and view objects
    // are named from the scene's root.
    const std::string input = R"({ "type": "InputControl", "MainCamra": "./Player/CameraParent/MainCamera",
        "AimCrossshare": "/HUD/AimCrossshare#Image", "ScopeImage1": "/HUD/ScopeImage1", "ScopeImage2": "/HUD/ScopeImage2",
        "Sniper_Anim": "/Views/Sniper_Anim", "ArmMesh1": "/Views/ArmMesh1", "ArmMesh2": "/Views/ArmMesh2",
        "Sniper_Anim2": "/Views/Sniper_Anim2" })";
    // The rig comes from the prefab; the override gives its Player child the two game components
    // written above.
    const std::string rig = R"({ "prefab": "player_rig", "name": "PlayerRig", "overrides": { "Player": { "components": [ )" +
                            player + ", " + input + " ] } } }";
    // The floor's box is 1 high and centred at -0.5, so its top lies at y = 0; it reaches 30 units
    // each way from the middle.
    return R"({ "scene": "PlayerTest", "objects": [
        { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [60, 1, 60] } ] },
        )" + hud + ", " + views + ", " + rig + (extraObjects.empty() ? "" : ", " + extraObjects) + " ] }";
}

// Base for tests that need the whole rig. Boot may be called several times in one test, and each
// call starts over with a new engine.
class PlayerTest : public ::testing::Test {
protected:
    // The types are registered before Boot because the loader has to create components from their
    // names in the text. Clearing the log keeps lines of earlier tests out of this one's checks.
    void SetUp() override {
        game::RegisterAllTypes(engine::Registry::Get());
        engine::Log::ClearCapture();
    }
    // engine_ is declared before services_, so left to the destructor it would be destroyed after
    // them. Resetting it here ends the engine while its services still exist.
    void TearDown() override {
        engine_.reset();
    }

    // Loads the scene and runs its first frame; the player has started.
    void Boot(const std::string& playerFields = "", const std::string& extraObjects = "") {
        // Kept in a member, not a local, because the scene builder reads it again whenever the
        // scene is reloaded, long after Boot has returned.
        text_ = PlayerScene(playerFields, extraObjects);
        // The old engine goes first; assigning the new one directly would construct it while the
        // old one still existed.
        engine_.reset();
        // Sounds are counted from this boot on, not from an earlier one in the same test.
        engine::AudioJournal::Clear();
        engine_ = std::make_unique<engine::Engine>();
        engine_->SetBuildList({"PlayerTest"});
        engine_->SetSceneBuilder([this](engine::Scene& s) {
            loader_->LoadText(s, text_, "player test scene");
            return true;
        });
        ASSERT_TRUE(engine_->LoadSceneNow("PlayerTest"));
        Frame();
        // Looked up after the first frame, when the player's start step has run and InputComponent
        // can be read.
        player = engine_->FindFirst<FPSPlayer>();
        ASSERT_NE(player, nullptr);
        // The cast gives null if the reference is empty or holds another kind of component, and
        // the check below then fails.
        input = dynamic_cast<InputControl*>(player->InputComponent.get());
        ASSERT_NE(input, nullptr);
    }
    void Frame() {
        touch::TouchInput::BeginFrame();
        engine_->Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // One frame with the button down, then one with it let go.
    void Press(const std::string& action) {
        // When this returns the release has been processed too, so flags that last one frame after
        // the press are already over; step with Frame to see those.
        touch::TouchInput::SetButton(action, true);
        Frame();
        touch::TouchInput::SetButton(action, false);
        Frame();
    }
    float scale() const { return engine_->time().timeScale; }
    void SetScale(float s) { engine_->time().timeScale = s; }
    // Throws with the name instead of returning null, so a mistyped path fails the test with a
    // readable message.
    engine::GameObject& Object(const std::string& nameOrPath) {
        engine::GameObject* g = engine_->Find(nameOrPath);
        if (!g) throw std::runtime_error("no object " + nameOrPath);
        return *g;
    }

    // Not owned, and stale once the scene is loaded again: a test that lets that happen must find
    // the player anew.
    FPSPlayer* player = nullptr;
    InputControl* input = nullptr;
    std::unique_ptr<engine::Engine> engine_;

private:
    // The order of these members matters: services_ is built from dir_'s path, and loader_ is
    // taken from services_.
    testsupport::TempDir dir_;
    testsupport::BoundServices services_{3, dir_.path(), testsupport::DataDir()};
    const scene::SceneLoader* loader_ = &services_.loader();
    std::string text_;
};

}  // namespace playertest
