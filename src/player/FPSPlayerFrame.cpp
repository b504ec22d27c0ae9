// The player's frame: readouts, the menu and pause inputs, bullet time and the time scale, the zoom
// delay and the zoom and block state of the weapon in hand.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/KitMenu.h"
#include "platform/kit/PlayerMotor.h"

#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"
#include "player/FPSPlayer.h"

namespace game {

using engine::Time;

namespace {

// Runs the per-frame stages of the player from Update, in a fixed order. MenuInput and PauseInput
// settle the time scale first, and BulletTimeAndTimeScale then reads it and ramps it only while
// the game is moving. UpdateZoomDelay comes before ZoomAndBlockState, which compares press times
// with that delay. The zoomed and blockState flags kept here also decide how ApplyDamage treats a
// hit.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

void FPSPlayer::Update() {
    UpdateReadouts();
    if (timercounter) BombTimerStage();
    MenuInput();
    PauseInput();
    // The sound pitch and the physics step are also set in this call, so without allowBulletTime
    // they do not follow the time scale.
    if (allowBulletTime) BulletTimeAndTimeScale();
    UpdateZoomDelay();
    VitalsStage();
    ZoomAndBlockState();
    CrosshairAndUseStage();
}

void FPSPlayer::UpdateReadouts() {
    if (healthcountertext) healthcountertext->text = std::to_string(Healthcounter);
    // The bar is scaled to 100 hit points whatever the player's maximum.
    if (Healthbar) Healthbar->SetFillAmount(hitPoints / 100.0f);
}

void FPSPlayer::MenuInput() {
    kit::InputFlags* in = input();
    if (!in || !in->menuPress || !KitMenuComponent || !KitMenuComponent->useMainMenu) return;
    if (menuDisplayed) {
        KitMenuComponent->SetEnabled(false);
        // Closing the menu also ends a pause, so the code below restores menuTime instead of
        // staying at 0.
        paused = false;
        menuDisplayed = false;
    } else {
        KitMenuComponent->SetEnabled(true);
        menuDisplayed = true;
    }
    if (Time::timeScale() > 0) {
        // The running scale is saved before it is zeroed: a menu opened at 0.4 returns to 0.4, not
        // to full speed.
        if (!paused) menuTime = Time::timeScale();
        Time::SetTimeScale(0);
    } else {
        Time::SetTimeScale(paused ? 0 : menuTime);
    }
}

void FPSPlayer::PauseInput() {
    kit::InputFlags* in = input();
    if (!in || !in->pausePress || !pauseHidesCursor) return;
    // The time scale, not the paused flag, decides the direction: above 0 the press stops the
    // game, at 0 it restores pauseTime.
    if (Time::timeScale() > 0) {
        paused = true;
        pauseTime = Time::timeScale();
        Time::SetTimeScale(0);
    } else {
        Time::SetTimeScale(pauseTime);
        paused = false;
    }
}

void FPSPlayer::BulletTimeAndTimeScale() {
    kit::InputFlags* in = input();
    kit::PlayerMotor* motor = MotorComponent.get();
    if (in && in->bulletTimePress) {
        if (bulletTimeActive) {
            if (motor) motor->moveSpeedMult = 1;
            bulletTimeActive = false;
        } else {
            // The multiplier never slows the player: a sloMoMoveSpeed of 0.8 is raised to 1.
            if (motor) motor->moveSpeedMult = std::max(sloMoMoveSpeed, 1.0f);
            bulletTimeActive = true;
        }
    }

    // Sounds slow down with the game.
    const float scale = Time::timeScale();
    if (otherfx) otherfx->pitch = scale;
    if (hitmarkfx) hitmarkfx->pitch = scale;

    // At scale 0 the ramp below would start the game again by itself, undoing a pause or an open
    // menu.
    if (scale <= 0 || restarting) return;
    // The step shrinks with the scale, so 0.02 at half speed becomes 0.01 and physics stays smooth
    // in slow motion.
    SetPhysicsStep(initialFixedTime * scale);
    const float step = 3 * Time::deltaTime();
    if (bulletTimeActive) {
        // bullettimefxstate remembers that the enter sound has played, so each sound is heard once
        // per change and not every frame.
        if (!bullettimefxstate) {
            if (otherfx) otherfx->PlayOneShot(enterBulletTimeFx, 1);
            bullettimefxstate = true;
        }
        Time::SetTimeScale(MoveTowards(scale, bulletTimeSpeed, step));
    } else {
        if (bullettimefxstate) {
            if (otherfx) otherfx->PlayOneShot(exitBulletTimeFx, 1);
            // Bullet time can also end through Die or the ActivateBulletTime timer, which leave
            // moveSpeedMult alone; it is reset here for them.
            if (motor) motor->moveSpeedMult = 1;
            bullettimefxstate = false;
        }
        // Close to normal speed the ramp snaps to exactly 1.
        if (1 - std::fabs(scale) > 0.05f)
            Time::SetTimeScale(MoveTowards(scale, 1, step));
        else
            Time::SetTimeScale(1);
    }
}

engine::Routine FPSPlayer::ActivateBulletTime(float duration) {
    // A call while bullet time is already on does nothing; it does not extend the running time.
    if (bulletTimeActive) co_return;
    bulletTimeActive = true;
    const double start = Time::time();
    while (true) {
        if (Time::time() > start + duration) {
            bulletTimeActive = false;
            co_return;
        }
        // The end is checked only every 0.1 seconds, so bullet time can outlast duration by about
        // that much.
        co_await engine::WaitSeconds{0.1};
    }
}

void FPSPlayer::UpdateZoomDelay() {
    if (!AimSightsComponent) return;
    switch (AimSightsComponent->zoomMode) {
        case kit::zoomType::hold: zoomDelay = 0; break;
        // A release lowers the sights only after a press longer than zoomDelay, so 999 in practice
        // leaves them up until the next press.
        case kit::zoomType::toggle: zoomDelay = 999; break;
        case kit::zoomType::both: zoomDelay = 0.4f; break;
        default: break;
    }
}

void FPSPlayer::ZoomAndBlockState() {
    kit::InputFlags* in = input();
    kit::PlayerMotor* motor = MotorComponent.get();
    // The weapon in hand, read once here and used for the rest of the frame.
    kit::WeaponUnit* weapon = WeaponInventoryComponent ? WeaponInventoryComponent->currentWeaponUnit.get() : nullptr;
    const bool proneMove = motor && motor->proneMove;
    const float scale = Time::timeScale();

    bool pressBranch = false;
    if (in && in->zoomHold) {
        const bool reloading = AimSightsComponent && AimSightsComponent->reloading;
        const bool hidden = motor && motor->hideWeapon;
        // A blocked hit, a reload, crawling or a hidden weapon counts as letting go, even with the
        // input still held.
        pressBranch = weapon && weapon->canZoom && !blockState && !reloading && !proneMove && !hidden;
    } else {
        blockState = false;
    }

    if (pressBranch) {
        // zoomStartState limits this to the first frame of a press; otherwise zoomed would flip on
        // every frame the input is held.
        if (!zoomStartState) {
            const float t = static_cast<float>(Time::time());
            zoomStart = t;
            zoomStartState = true;
            zoomEndState = false;
            if (zoomEnd - t < zoomDelay * scale) zoomed = !zoomed;
        }
    } else if (!zoomEndState) {
        const float t = static_cast<float>(Time::time());
        zoomEnd = t;
        zoomEndState = true;
        zoomStartState = false;
        // With a delay of 0.4 at normal speed, a press of 0.6 seconds lowers the sights on
        // release, while a tap of 0.2 leaves them as the press set them. Scaling keeps the limit
        // the same in real time during slow motion.
        if (t - zoomStart > zoomDelay * scale) zoomed = false;
    }

    // Crawling puts the sights down.
    if (proneMove) {
        zoomEndState = true;
        // With zoomStartState cleared, an input still held when the crawl ends counts as a new
        // press.
        zoomStartState = false;
        zoomed = false;
        if (!zoomBtnState) {
            zoomStopTime = static_cast<float>(Time::time());
            zoomBtnState = true;
        }
    } else if (zoomed) {
        // Raising the sights re-arms the latch, so zoomStopTime records the first frame they are
        // down and is not moved on by later ones.
        zoomBtnState = false;
    } else if (!zoomBtnState) {
        zoomStopTime = static_cast<float>(Time::time());
        zoomBtnState = true;
    }
}

}  // namespace game
