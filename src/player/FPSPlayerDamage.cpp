// Hits on the player: the block with a raised melee weapon, the health readouts and low-health
// warning, the pain flash, pain sounds and camera kick, and the level-failed sequence; death by hunger
// or thirst and the player's restart, both through the screen fader.
#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdsManager.h"
#include "level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/Readouts.h"
#include "platform/kit/ScreenEffects.h"
#include "platform/kit/WeaponUnit.h"
#include "player/FPSPlayer.h"
#include "player/PlayerVitals.h"
#include "world/DamageDirection.h"

namespace game {

using engine::Color;
using engine::Time;
using engine::Vec3;

namespace {

// Turns hits into lost hitPoints and feedback. ApplyDamage is the centre: ApplyDamageEmerald
// unpacks its values into it, BlockTest decides whether the amount shrinks, and PainSound and
// CameraKick then work from the reduced damage. blockState carries a successful block through that
// chain and on into ZoomAndBlockState, which clears it once the zoom input is up. When hitPoints
// falls below 1, FailPanel is started. Die and RestartMap take a separate route that zeroes the
// movement input and reloads the level.
float Now() { return static_cast<float>(Time::time()); }

// Sounds of the player's own voice: the clip is set on the source and played once at full volume.
void PlayOnce(engine::AudioSource* source, const engine::Asset& clip) {
    // Without a source nothing plays, yet callers carry on: PainSound still counts the sound as
    // played and starts its pause.
    if (!source) return;
    source->clip = clip;
    source->PlayOneShot(clip, 1);
}

// A kick integer: anything from 1 to 49 away from straight ahead becomes a full 50, so a hit never
// just nudges the view.
int KickDegrees(int r) {
    if (r >= 1 && r <= 49) return 50;
    if (r >= -49 && r <= -1) return -50;
    // Zero and values at least 50 from the centre pass through: 30 gives 50, -10 gives -50, 70
    // stays 70 and 0 leaves that axis unkicked.
    return r;
}

}  // namespace

void FPSPlayer::ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack) {
    // A NaN would stick in hitPoints and make later tests such as hitPoints < 1 false, so the
    // player could no longer fail.
    if (!std::isfinite(damage)) {
        engine::Log::Error("FPSPlayer: ApplyDamage with an amount that is not a number; ignored");
        return;
    }
    // A failed player takes no further hits; the fail sequence runs once per life.
    if (hitPoints < 1) {
        if (!showHpUnderZero) hitPoints = 0;
        return;
    }

    kit::WeaponUnit* weapon = WeaponUnitComponent.get();
    // BlockTest returns false for a null weapon, so this branch can use weapon without its own
    // check.
    if (attacker && BlockTest(attacker, isMeleeAttack, weapon)) {
        PlayOnce(otherfx.get(), weapon->blockSound);
        EmitBlockParticles();
        blockState = true;
        // blockDefenseAmt is the share taken away: a hit of 40 with 0.75 leaves 40 * 0.25 = 10.
        damage *= 1 - weapon->blockDefenseAmt;
    }

    timeLastDamaged = Now();
    // Being invulnerable spares only the points; the flash, sound and kick below still run.
    if (!invulnerable) hitPoints -= damage;
    NoteHit(attacker, isMeleeAttack);

    const float shown = vitals::Rounded(hitPoints);
    if (healthReadout) healthReadout->healthGui = shown;
    if (healthReadoutShadow) healthReadoutShadow->healthGui = shown;
    // The colour tests use the unrounded hitPoints, and both bounds are inclusive: 25 is red, 25.5
    // and 40 are yellow, 40.5 has the normal colour.
    if (hitPoints <= 25) {
        if (healthUiText) healthUiText->color = vitals::kRed;
    } else if (hitPoints <= 40) {
        if (GameController* level = GameController::Instance.get()) engine::Show(level->HealthImage);
        StartRoutine(HealthImageAudio());
        if (healthUiText) healthUiText->color = vitals::kYellow;
    } else if (healthUiText) {
        healthUiText->color = healthReadout ? healthReadout->textColor : engine::kWhite;
    }

    if (!blockState) {
        painFadeColor = PainColor;
        painFadeColor.a = PainColor.a + 0.1f * engine::Random::Value();
        PainFlash(painFadeColor);
        if (attacker && damageDirection) damageDirection->Hit(*attacker);
    }

    PainSound(damage);

    // Without a rig the view counts as first person and is kicked.
    if (!CameraRigComponent || !CameraRigComponent->thirdPersonActive) CameraKick(damage, weapon);

    if (weapon && weapon->zoomIsBlock) {
        // With hitCancelsBlock the weapon drops, and a blockState set by this hit stays true,
        // which keeps ZoomAndBlockState from raising it again until the zoom input is released.
        // Otherwise clearing blockState lets a held weapon stay up for the next hit.
        if (weapon->hitCancelsBlock)
            zoomed = false;
        else
            blockState = false;
    }

    // The limit is 1, not 0, as in the guard at the top: with 0.5 points left the player has
    // already failed.
    if (hitPoints < 1) StartRoutine(FailPanel());
    engine::SetShown(healthtext, hitPoints >= 1);
}

// blockAngle is written only after the weapon, melee and swing checks pass; a hit turned away
// earlier leaves the previous value in it.
bool FPSPlayer::BlockTest(engine::Transform* attacker, bool isMeleeAttack, kit::WeaponUnit* weapon) {
    if (!weapon || !weapon->zoomIsBlock || weapon->blockDefenseAmt <= 0 || !zoomed) return false;
    if (weapon->onlyBlockMelee && !isMeleeAttack) return false;
    if (Time::time() <= weapon->shootStartTime + weapon->fireRate) return false;  // still swinging
    const engine::Transform& me = transform();
    const Vec3 to = attacker->position() - me.position();
    const float distance = glm::length(to);
    // An attacker at the player's own position has no direction; the zero vector avoids the
    // division and gives a blockAngle of 0.
    const Vec3 d = distance > 1e-5f ? to / distance : Vec3(0);
    blockAngle = glm::dot(d, me.forward());
    // Both values are cosines, not degrees: 1 is straight ahead, 0 to the side, -1 behind. A
    // blockCoverage of 0.5 blocks attackers less than 60 degrees off forward, and a larger value
    // narrows the arc.
    return weapon->blockCoverage < blockAngle;
}

void FPSPlayer::EmitBlockParticles() {
    if (!blockParticles) return;
    const kit::CameraRig* rig = CameraRigComponent.get();
    const engine::GameObject* cam = mainCamTransform.get();
    const Vec3 camForward = cam ? cam->transform().forward() : transform().forward();
    Vec3 at;
    if (rig && rig->thirdPersonActive) {
        at = transform().position() + camForward * blockParticlesPos + transform().up() * 0.5f;
    } else {
        const Vec3 camPos = cam ? cam->transform().position() : transform().position();
        // The rig's distances are added to the forward offset, so 1 + 0.2 + 0.3 puts the burst 1.5
        // ahead of the camera.
        const float ahead = blockParticlesPos + (rig ? rig->zoomDistance + rig->currentDistance : 0.0f);
        at = camPos + camForward * ahead;
    }
    blockParticles->transform().SetPosition(at);
    for (size_t i = 0; i < blockParticles->childCount(); ++i) {
        auto* system = blockParticles->child(i)->GetComponent<engine::ParticleSystem>();
        if (!system) continue;
        blockParticleSys = system;
        const float count = std::nearbyint(system->rateOverTime);
        // The rounded rate serves as the burst size and is capped before the cast to int: 12.4
        // emits 12, or 10 if maxParticles is 10, and a negative rate emits none.
        system->Emit(count > 0 ? static_cast<int>(std::min(count, static_cast<float>(system->maxParticles))) : 0);
    }
}

void FPSPlayer::PainSound(float damage) {
    const kit::PlayerMotor* motor = MotorComponent.get();
    bool played = false;
    // While the breath is held a blocked hit can still sound; in the other branch blockState
    // silences it.
    if (motor && motor->holdingBreath) {
        if (Time::time() > gotHitTimer && !painDrown.empty()) {
            PlayOnce(otherfx.get(), painDrown);
            played = true;
        }
    } else if (!blockState && Time::time() > gotHitTimer && !painBig.empty() && !painLittle.empty()) {
        // hitPoints is already lowered here, so a hit of 5 that takes the player from 42 to 37
        // plays painBig.
        PlayOnce(otherfx.get(), damage > 30 || hitPoints < 40 ? painBig : painLittle);
        played = true;
    }
    // Hits inside the pause are silent and do not lengthen it, because the timer moves only when a
    // clip was chosen.
    if (played) gotHitTimer = Now() + engine::Random::Range(0.5f, 0.75f);
}

void FPSPlayer::CameraKick(float damage, kit::WeaponUnit* weapon) {
    engine::GameObject* cam = mainCamTransform.get();
    if (!cam) return;
    // Drawn with the bounds in this order: the engine's range then never gives -100.
    const int r1 = KickDegrees(engine::Random::Range(100, -100));
    const int r2 = KickDegrees(engine::Random::Range(100, -100));
    engine::Transform& t = cam->transform();
    const Vec3 e = engine::ToEulerDegrees(t.localRotation());
    const engine::Quat target = engine::EulerDegrees(Vec3(e.x - static_cast<float>(r1), e.y - static_cast<float>(r2), e.z));
    // k is the fraction of the turn toward target: damage 20 with painScreenKickAmt 20 gives 20 /
    // 200 = 0.1, or about 0.033 when aiming with a weapon that does not block by zooming.
    float k = damage / (painScreenKickAmt * 10);
    if (zoomed && !(weapon && weapon->zoomIsBlock)) k /= 3;
    if (blockState) k = 0.025f;
    // Zero damage with a zero painScreenKickAmt is 0 / 0, a NaN that would spoil the camera
    // rotation, so it becomes no kick. Larger results stop at 15 percent of the turn.
    k = std::isnan(k) ? 0.0f : std::clamp(k, 0.0f, 0.15f);
    t.SetLocalRotation(glm::slerp(t.localRotation(), target, k));
}

// The values are read by position, and entries after the third are ignored.
void FPSPlayer::ApplyDamageEmerald(const std::vector<DamageValue>& DamageArray) {
    if (DamageArray.size() < 3) {
        engine::Log::Error("FPSPlayer: ApplyDamageEmerald needs the damage, the attacker and the melee flag; got " +
                           std::to_string(DamageArray.size()) + " values");
        return;
    }
    // get_if matches the exact type and converts nothing, so an entry holding another type gives
    // null and the whole hit is rejected below.
    const float* damage = std::get_if<float>(&DamageArray[0]);
    engine::Transform* const* attacker = std::get_if<engine::Transform*>(&DamageArray[1]);
    const bool noAttacker = std::holds_alternative<std::monostate>(DamageArray[1]);
    const bool* melee = std::get_if<bool>(&DamageArray[2]);
    if (!damage || (!attacker && !noAttacker) || !melee) {
        engine::Log::Error("FPSPlayer: ApplyDamageEmerald needs a number, an attacker or none, and a flag; ignored");
        return;
    }
    ApplyDamage(*damage, attacker ? *attacker : nullptr, *melee);
}

engine::Routine FPSPlayer::FailPanel() {
    co_await engine::WaitSeconds{3};
    engine::Show(LevelFailPanel);
    if (auto* ads = game::AdsManager::instance.get()) ads->Show_Interstitial();
}

engine::Routine FPSPlayer::HealthImageAudio() {
    // The controller is looked up after the wait, so the routine works with the one present then.
    co_await engine::WaitSeconds{3};
    // The warning sound stops; the image stays until a health kit is used.
    if (GameController* level = GameController::Instance.get())
        if (level->HealthImage)
            if (auto* sound = level->HealthImage->GetComponent<engine::AudioSource>()) sound->SetEnabled(false);
}

void FPSPlayer::Die() {
    dying_ = true;
    // Ending bullet time here lets the frame code ramp the time scale back to 1.
    bulletTimeActive = false;
    kit::PlayerMotor* motor = MotorComponent.get();
    PlayOnce(otherfx.get(), motor && motor->drowning ? dieDrown : die);
    if (motor) {
        motor->inputX = 0;
        motor->inputY = 0;
        motor->cancelSprint = true;
    }
    if (screenFaderRef) {
        // Earlier fader routines are stopped first, so they cannot compete with the fade that
        // loads the level.
        screenFaderRef->StopAllRoutines();
        screenFaderRef->FadeAndLoadLevel(engine::kBlack, 1.2f, false);
    } else {
        // Without the fader the level still starts again, only without the fade.
        engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
    }
}

void FPSPlayer::RestartMap() {
    // A pause or the menu may have left the time scale at 0, which would hold up anything that
    // runs on game time.
    Time::SetTimeScale(1);
    if (screenFaderRef) {
        screenFaderRef->StopAllRoutines();
        screenFaderRef->FadeAndLoadLevel(engine::kBlack, 1.2f, false);
    } else {
        engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
    }
    // From here on BulletTimeAndTimeScale returns before it changes the time scale or the physics
    // step.
    restarting = true;
    if (kit::PlayerMotor* motor = MotorComponent.get()) {
        motor->inputX = 0;
        motor->inputY = 0;
        motor->cancelSprint = true;
    }
    if (kit::WeaponUnit* weapon = WeaponUnitComponent.get()) weapon->shooting = false;
}

}  // namespace game
