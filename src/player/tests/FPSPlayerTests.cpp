// The player's start step and frame: the rig dissolved, HUD set-up, the menu and pause time-scale
// rules, bullet time, the zoom modes and the scope view, on the kit's real player rig.
#include <cmath>

#include "game/Keys.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/KitMenu.h"
#include "platform/kit/Readouts.h"

#include "player/tests/PlayerFixture.h"

using namespace engine;

using playertest::PlayerTest;
using store::Prefs;
using touch::TouchInput;

// ---- start step ---------------------------------------------------------------------------------

TEST_F(PlayerTest, StartDissolvesTheRigAndSetsUpTheLevel) {
    // The count has to be stored before the boot, since the checks below expect Healthcounter and
    // its text to carry it from the start step on.
    Prefs::SetInt(keys::HealthCounter, 3);
    Boot();
    Frame();  // the rig's root goes at the end of the first frame
    EXPECT_EQ(Object("Player").parent(), nullptr);
    // The rig's kit contract and input flags became the game's player and input mapping: one of each.
    std::vector<kit::PlayerContract*> contracts;
    std::vector<kit::InputFlags*> inputs;
    Object("Player").GetComponents(contracts);
    Object("Player").GetComponents(inputs);
    EXPECT_EQ(contracts.size(), 1u);
    EXPECT_EQ(inputs.size(), 1u);
    EXPECT_EQ(engine_->Find("PlayerRig"), nullptr);
    EXPECT_EQ(player->Healthcounter, 3);
    EXPECT_EQ(Object("healthcountertext").GetComponent<Text>()->text, "3");
    EXPECT_FLOAT_EQ(Object("Healthbar").GetComponent<Image>()->fillAmount, 1);

    // The pairs that never collide, and one that still does.
    for (auto [a, b] : {std::pair{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}})
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(a, b)) << a << "," << b;
    // Guards the loop above: a start step that made every pair of layers ignore each other would
    // pass there and fail here.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));

    // Links the kit reads: the camera, the weapons, the sound sources.
    ASSERT_TRUE(player->mainCamTransform);
    EXPECT_EQ(player->mainCamTransform->name(), "MainCamera");
    EXPECT_TRUE(player->WeaponInventoryComponent);
    EXPECT_TRUE(player->KitMenuComponent);
    ASSERT_TRUE(player->otherfx && player->hitmarkfx);
    EXPECT_NE(player->otherfx.get(), player->hitmarkfx.get());

    // The pain colour comes from the overlay's image, which is put away again.
    EXPECT_FLOAT_EQ(player->PainColor.r, 0.8f);
    EXPECT_FLOAT_EQ(player->PainColor.a, 0.5f);
    EXPECT_FALSE(Object("painFadeObj").activeSelf());

    // The level opens from black.
    const Image* fade = Object("levelLoadFadeObj").GetComponent<Image>();
    EXPECT_TRUE(Object("levelLoadFadeObj").activeSelf());
    // Not compared with exactly 1, because a frame has already run and the fade may have begun.
    EXPECT_GT(fade->color.a, 0.9f);
    EXPECT_FLOAT_EQ(fade->color.r, 0);
    Frames(100);
    EXPECT_FALSE(Object("levelLoadFadeObj").activeSelf());

    // Hunger and thirst are off unless the level uses them; health shows.
    EXPECT_TRUE(Object("healthUiObj").activeSelf());
    EXPECT_FALSE(Object("hungerUiObj").activeSelf());
    EXPECT_FALSE(Object("thirstUiObjShadow").activeSelf());
    EXPECT_EQ(Object("crosshairUiObj").GetComponent<Image>()->sprite.name, "sprite:crosshair");
    EXPECT_FALSE(Object("hitmarkerUiObj").GetComponent<Image>()->enabled());
}

TEST_F(PlayerTest, WithoutSavedHealthKitsTheLevelStartsWithNone) {
    Boot();
    EXPECT_EQ(player->Healthcounter, 0);
    EXPECT_EQ(Object("healthcountertext").GetComponent<Text>()->text, "0");
}

TEST_F(PlayerTest, WaveReadoutsShowForGameTypeTwoOnly) {
    // The type is stored before each boot because the readouts are switched by the start step.
    // Type 3 is included so that a test for "two or more" would fail.
    for (int type : {0, 1, 2, 3}) {
        Prefs::SetInt(keys::GameType, type);
        Boot();
        for (const char* name : {"waveUiObj", "waveUiObjShadow", "warmupUiObj", "warmupUiObjShadow"})
            EXPECT_EQ(Object(name).activeSelf(), type == 2) << name << " with Game Type " << type;
    }
}

TEST_F(PlayerTest, ACrosshairSwitchedOffStaysEnabledButClear) {
    Boot(R"("crosshairEnabled": false, "reticleColor": [0.2, 0.4, 0.6, 1])");
    const Image* crosshair = Object("crosshairUiObj").GetComponent<Image>();
    const Image* marker = Object("hitmarkerUiObj").GetComponent<Image>();
    EXPECT_TRUE(crosshair->enabled());
    EXPECT_FLOAT_EQ(crosshair->color.a, 0);
    EXPECT_FLOAT_EQ(crosshair->color.b, 0.6f);
    // The hit marker takes its own colour at 0.7 in every late step, whatever the start step left.
    EXPECT_FLOAT_EQ(marker->color.a, 0.7f);
    EXPECT_FLOAT_EQ(player->reticleColor.a, 0);
    EXPECT_FLOAT_EQ(player->pickupReticleColor.a, 0.95f);
}

// With the crosshair on, initialReticleColor and reticleColor agree at 0.8. In the switched-off
// case above reticleColor ends at alpha 0 instead.
TEST_F(PlayerTest, ACrosshairSwitchedOnKeepsItsOwnAlpha) {
    Boot(R"("hitmarkerColor": [1, 0, 0, 1])");
    EXPECT_FLOAT_EQ(player->initialReticleColor.a, 0.8f);
    EXPECT_FLOAT_EQ(player->reticleColor.a, 0.8f);
    EXPECT_FLOAT_EQ(Object("hitmarkerUiObj").GetComponent<Image>()->color.g, 0);
}

// The number and its shadow are separate objects, and showHealth reaches only the first. The
// shadow still receives the value, and the bar is filled either way: 80 hit points give 0.8, a
// scale of 100.
TEST_F(PlayerTest, HidingHealthHidesOnlyTheReadoutNotItsShadow) {
    Boot(R"("showHealth": false, "hitPoints": 80)");
    EXPECT_FALSE(Object("healthUiObj").activeSelf());
    EXPECT_TRUE(Object("healthUiObjShadow").activeSelf());
    EXPECT_FLOAT_EQ(player->healthReadoutShadow->healthGui, 80);
    EXPECT_FLOAT_EQ(Object("Healthbar").GetComponent<Image>()->fillAmount, 0.8f);
}

// ---- menu and pause -----------------------------------------------------------------------------

TEST_F(PlayerTest, TheMenuSavesTheTimeScaleAndGivesItBack) {
    Boot();
    Press("Main Menu");
    EXPECT_EQ(scale(), 0);
    EXPECT_FLOAT_EQ(player->menuTime, 1);
    EXPECT_TRUE(player->menuDisplayed);
    EXPECT_TRUE(player->KitMenuComponent->enabled());
    // The closing press arrives while the time scale is 0, so reading the menu input must not
    // depend on scaled time passing.
    Frames(3);
    Press("Main Menu");
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FALSE(player->menuDisplayed);
    EXPECT_FALSE(player->KitMenuComponent->enabled());
}

TEST_F(PlayerTest, TheMenuOverAPauseKeepsTheGameStoppedUntilThePauseIsLifted) {
    Boot();
    Press("Pause");
    EXPECT_EQ(scale(), 0);
    EXPECT_TRUE(player->paused);
    // The pause keeps the speed in its own field, apart from menuTime. That is why the last press
    // of this test can return to 1 although the menu in between restored 0.
    EXPECT_FLOAT_EQ(player->pauseTime, 1);

    Press("Main Menu");  // opened while paused: menuTime keeps its value
    EXPECT_EQ(scale(), 0);
    EXPECT_FLOAT_EQ(player->menuTime, 0);
    EXPECT_TRUE(player->menuDisplayed);

    Press("Main Menu");  // closing clears the pause and restores the menu's time: none saved yet
    EXPECT_FALSE(player->paused);
    EXPECT_EQ(scale(), 0);

    // The flag is already false here while the game is still stopped, so what this press does
    // cannot be decided by paused alone.
    Press("Pause");  // the pause input brings back the speed it saved
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FALSE(player->paused);
}

TEST_F(PlayerTest, InputsThatAreSwitchedOffDoNothing) {
    // The pause input is governed by pauseHidesCursor, the menu input by useMainMenu on the kit
    // menu. The second is changed after the boot, so it has to be read when the button is pressed.
    Boot(R"("pauseHidesCursor": false)");
    Press("Pause");
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FALSE(player->paused);
    player->KitMenuComponent->useMainMenu = false;
    Press("Main Menu");
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FALSE(player->menuDisplayed);
}

// ---- bullet time --------------------------------------------------------------------------------

TEST_F(PlayerTest, BulletTimeRampsDownAndBackWithOneSoundEachWay) {
    Boot();
    // The physics step is expected to shrink with the time scale, so its starting value is kept
    // for comparison.
    const float fixedAtStart = engine_->time().fixedDeltaTime;
    // The button is held for one frame by hand so that the scale read before that frame is exactly
    // one step behind the first one checked in the loop.
    TouchInput::SetButton("Bullet Time", true);
    float before = scale();
    Frame();
    TouchInput::SetButton("Bullet Time", false);
    EXPECT_TRUE(player->bulletTimeActive);
    EXPECT_FLOAT_EQ(player->MotorComponent->moveSpeedMult, 2);
    // Each frame the scale moves by at most three frame times toward 0.35, then sits there.
    for (int i = 0; i < 200; ++i) {
        // The frame time is itself scaled, so the step shrinks along the way: from 1 it is 3 / 60
        // = 0.05, giving 0.95, and the next gives 0.9025. Each step leaves 0.95 of the last value,
        // so the lower limit of 0.35 takes over at the 21st.
        const float expected = std::max(0.35f, before - 3 * static_cast<float>(playertest::kFrame) * before);
        ASSERT_NEAR(scale(), expected, 1e-5) << "frame " << i;
        before = scale();
        Frame();
    }
    EXPECT_FLOAT_EQ(scale(), 0.35f);
    EXPECT_NEAR(engine_->time().fixedDeltaTime, fixedAtStart * 0.35f, 1e-6);
    EXPECT_FLOAT_EQ(player->otherfx->pitch, 0.35f);
    EXPECT_EQ(AudioJournal::PlaysOf("clip:bullet_time_enter").size(), 1u);
    EXPECT_TRUE(AudioJournal::PlaysOf("clip:bullet_time_exit").empty());

    Press("Bullet Time");
    EXPECT_FALSE(player->bulletTimeActive);
    EXPECT_FLOAT_EQ(player->MotorComponent->moveSpeedMult, 1);
    EXPECT_EQ(AudioJournal::PlaysOf("clip:bullet_time_exit").size(), 1u);
    // The way back is a ramp too: the scale has left 0.35 but needs the following frames to reach
    // 1.
    EXPECT_GT(scale(), 0.35f);
    Frames(200);
    EXPECT_EQ(scale(), 1.0f);  // exactly, not nearly
    EXPECT_EQ(AudioJournal::PlaysOf("clip:bullet_time_enter").size(), 1u);
    EXPECT_EQ(AudioJournal::PlaysOf("clip:bullet_time_exit").size(), 1u);
}

// With bullet time off the scale climbs by three scaled frame times, so 0.9 becomes 0.9 + 0.045 =
// 0.945. From 0.96 the gap is only 0.04, so a single frame lands on 1, where the plain step of
// 0.048 would give 1.008.
TEST_F(PlayerTest, NearNormalSpeedTheScaleSnapsToOne) {
    struct Case {
        float from, after;
    } cases[] = {
        {0.96f, 1.0f},                         // within 0.05 of 1
        {0.9f, 0.9f + 3 * 0.9f / 60.0f},      // still ramping
        {1.0f, 1.0f},
    };
    Boot();
    for (const auto& c : cases) {
        SetScale(c.from);
        Frame();
        EXPECT_NEAR(scale(), c.after, 1e-5) << "from " << c.from;
    }
}

// The multiplier has a lower limit of 1: a setting of 2 is used as it is, while 0.5 is raised to
// 1.
TEST_F(PlayerTest, SlowMotionMovementIsNeverSlowerThanNormal) {
    for (float speed : {2.0f, 0.5f}) {
        Boot("\"sloMoMoveSpeed\": " + std::to_string(speed));
        Press("Bullet Time");
        EXPECT_FLOAT_EQ(player->MotorComponent->moveSpeedMult, std::max(speed, 1.0f)) << speed;
    }
}

TEST_F(PlayerTest, ActivateBulletTimeDoesNotExtendARunningOne) {
    Boot();
    // Taken before the first routine starts, so the duration below belongs to the 1 s request. If
    // the later 5 s request extended it, the upper bound of 1.2 would fail.
    const double start = engine_->time().time;
    player->StartRoutine(player->ActivateBulletTime(1.0f));
    EXPECT_TRUE(player->bulletTimeActive);
    Frames(20);
    player->StartRoutine(player->ActivateBulletTime(5.0f));  // already on: ends at once
    int frames = 0;
    // The frame limit keeps a bullet time that never ends from hanging the test; the check of the
    // flag after the loop then reports it.
    while (player->bulletTimeActive && frames < 2000) {
        Frame();
        ++frames;
    }
    const double lasted = engine_->time().time - start;
    EXPECT_FALSE(player->bulletTimeActive);
    EXPECT_GT(lasted, 1.0);
    EXPECT_LT(lasted, 1.2);
    EXPECT_EQ(AudioJournal::PlaysOf("clip:bullet_time_enter").size(), 1u);
}

// The length is compared only after a wait of about 0.1 s, so even a length of 0 is still active
// after one frame. The small tolerance on the lower bound absorbs rounding in the summed frame
// times.
TEST_F(PlayerTest, ABulletTimeOfNoLengthEndsAfterOneWait) {
    Boot();
    const double start = engine_->time().time;
    player->StartRoutine(player->ActivateBulletTime(0));
    Frame();
    EXPECT_TRUE(player->bulletTimeActive);
    while (player->bulletTimeActive && engine_->time().time - start < 1) Frame();
    const double lasted = engine_->time().time - start;
    EXPECT_GE(lasted, 0.1 - 1e-6);
    EXPECT_LT(lasted, 0.15);
}

// The flag and the time scale are separate: the input still switches bullet time on in a stopped
// game, but the scale stays at 0 and the sound waits. The pitch follows the scale down to 0. While
// restarting, neither the scale nor the physics step moves.
TEST_F(PlayerTest, AStoppedOrRestartingGameHoldsItsTimeScale) {
    Boot();
    SetScale(0);
    Press("Bullet Time");
    Frames(5);
    EXPECT_TRUE(player->bulletTimeActive);
    EXPECT_EQ(scale(), 0);
    EXPECT_TRUE(AudioJournal::PlaysOf("clip:bullet_time_enter").empty());
    EXPECT_FLOAT_EQ(player->otherfx->pitch, 0);
    SetScale(1);
    Frame();  // the first frame that runs plays the sound
    EXPECT_EQ(AudioJournal::PlaysOf("clip:bullet_time_enter").size(), 1u);

    Boot();
    player->restarting = true;
    // Read after the second boot, so the comparison is with the step of the game that is
    // restarting.
    const float fixed = engine_->time().fixedDeltaTime;
    Press("Bullet Time");
    Frames(10);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FLOAT_EQ(engine_->time().fixedDeltaTime, fixed);
}

// ---- zoom and the scope view --------------------------------------------------------------------

namespace {

// One row of the table: the button is down for holdFrames, zoomed is read on the last held frame,
// and again two frames after the release.
struct ZoomCase {
    kit::zoomType mode;
    int holdFrames;
    bool zoomedWhileHeld, zoomedAfter;
};

}  // namespace

// At 60 frames a second, 6 frames are 0.1 s and 40 are about 0.67 s, one on each side of the 0.4 s
// that tells a tap from a hold. Only the mode "both" depends on that length; "hold" ends on
// release after either, and "toggle" stays up even after the long one.
TEST_F(PlayerTest, ZoomModesTapAndHold) {
    const ZoomCase cases[] = {
        {kit::zoomType::both, 6, true, true},     // a tap leaves the sights up
        {kit::zoomType::both, 40, true, false},   // a hold longer than 0.4 s puts them down on release
        {kit::zoomType::hold, 6, true, false},
        {kit::zoomType::hold, 40, true, false},
        {kit::zoomType::toggle, 40, true, true},
    };
    for (const auto& c : cases) {
        Boot();
        Frames(60);  // the first weapon is in hand
        ASSERT_TRUE(player->WeaponInventoryComponent->currentWeaponUnit);
        // Set after each boot, on the sights of the player that this boot made.
        player->AimSightsComponent->zoomMode = c.mode;
        TouchInput::SetButton("Zoom", true);
        Frames(c.holdFrames);
        EXPECT_EQ(player->zoomed, c.zoomedWhileHeld) << static_cast<int>(c.mode) << " held " << c.holdFrames;
        TouchInput::SetButton("Zoom", false);
        Frames(2);
        EXPECT_EQ(player->zoomed, c.zoomedAfter) << static_cast<int>(c.mode) << " held " << c.holdFrames;
    }
}

TEST_F(PlayerTest, InBothModeASecondTapUnzooms) {
    Boot();
    Frames(60);
    // Five frames are about 0.08 s, well under 0.4 s, so each round counts as a tap and flips the
    // zoom. The third round shows that zooming out leaves the button ready for another zoom.
    for (bool expected : {true, false, true}) {
        TouchInput::SetButton("Zoom", true);
        Frames(5);
        TouchInput::SetButton("Zoom", false);
        Frames(5);
        EXPECT_EQ(player->zoomed, expected);
    }
    EXPECT_FALSE(player->zoomBtnState);  // zoomed: the stop time is due when it ends
}

TEST_F(PlayerTest, ZoomIsRefusedWhenTheWeaponOrTheBodyCannotAim) {
    Boot();
    Frames(60);
    kit::WeaponUnit* weapon = player->WeaponInventoryComponent->currentWeaponUnit.get();
    ASSERT_NE(weapon, nullptr);
    weapon->canZoom = false;
    TouchInput::SetButton("Zoom", true);
    Frames(10);
    EXPECT_FALSE(player->zoomed);
    // The release makes the next press a fresh one, so the second half does not continue the
    // refused hold.
    TouchInput::SetButton("Zoom", false);
    Frames(2);

    weapon->canZoom = true;
    // The weapon may zoom again by now, so only the hidden weapon can be the cause of the refusal.
    player->MotorComponent->hideWeapon = true;
    TouchInput::SetButton("Zoom", true);
    Frames(2);
    EXPECT_FALSE(player->zoomed);
}

TEST_F(PlayerTest, CrawlingPutsTheSightsDownAndKeepsThemDown) {
    Boot();
    Frames(60);
    Press("Zoom");
    ASSERT_TRUE(player->zoomed);
    EXPECT_FALSE(player->zoomBtnState);

    // The player reads the motor before the motor's own step, so a crawl set now is seen this frame.
    player->MotorComponent->proneMove = true;
    Frame();
    EXPECT_FALSE(player->zoomed);
    // Losing the zoom records the stop time and sets this flag, which was false while zoomed. The
    // time must be that of this very frame.
    EXPECT_TRUE(player->zoomBtnState);
    EXPECT_FLOAT_EQ(player->zoomStopTime, static_cast<float>(engine_->time().time));

    TouchInput::SetButton("Zoom", true);
    // Set again just before the frame because the motor's own step may have rewritten it in the
    // frame before.
    player->MotorComponent->proneMove = true;
    Frame();
    EXPECT_FALSE(player->zoomed);
    // A press refused while crawling must not leave a zoom marked as started.
    EXPECT_FALSE(player->zoomStartState);
}

TEST_F(PlayerTest, TheScopeViewFollowsAimingZoomOnly) {
    Boot();
    Frames(60);
    // The two groups are always opposites: the scope images show exactly when the arms and the
    // animated objects are hidden. Checking both catches a switch that moves only one group.
    auto views = [&](bool scoped) {
        for (const char* name : {"ScopeImage1", "ScopeImage2"}) EXPECT_EQ(Object(name).activeSelf(), scoped) << name;
        for (const char* name : {"Sniper_Anim", "ArmMesh1", "ArmMesh2", "Sniper_Anim2"})
            EXPECT_EQ(Object(name).activeSelf(), !scoped) << name;
    };
    views(false);
    Press("Zoom");
    Frame();
    ASSERT_TRUE(player->zoomed);
    views(true);

    // Frozen frames leave the view as it is.
    player->WeaponInventoryComponent->currentWeaponUnit->zoomIsBlock = true;
    // The zoom is already set to block, so refreshing the view in a frozen frame would switch it
    // to normal. Still being scoped shows that these frames skip it.
    SetScale(0);
    Frames(3);
    views(true);

    // A zoom that blocks shows the normal view.
    SetScale(1);
    Frame();
    views(false);
}
