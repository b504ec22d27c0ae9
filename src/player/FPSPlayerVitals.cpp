// The player's vitals: healing, hunger and thirst, their readouts and warning colours, the per-frame
// tick (regeneration, hunger, thirst, starving and dying of thirst) and the health kits.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/Keys.h"
#include "level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/Readouts.h"
#include "platform/kit/ScreenEffects.h"
#include "platform/store/Prefs.h"
#include "player/FPSPlayer.h"
#include "player/PlayerVitals.h"

namespace game {

using engine::Color;
using engine::Time;

namespace vitals {

float Rounded(float value) { return std::nearbyint(value); }

Color HealthColour(float hitPoints, const Color& normal) {
    if (hitPoints <= 25) return kRed;
    if (hitPoints <= 40) return kYellow;
    return normal;
}

Color NeedColour(float points, const Color& normal) {
    if (points <= 65) return normal;
    if (points <= 85) return kYellow;
    return kRed;
}

}  // namespace vitals

namespace {

float Now() { return static_cast<float>(Time::time()); }

// A value from a pickup, a button or a script that is not a number would poison the vital for the
// rest of the level: it is refused.
bool Finite(float value, const char* what) {
    if (std::isfinite(value)) return true;
    engine::Log::Error(std::string("FPSPlayer: ") + what + " with an amount that is not a number; ignored");
    return false;
}

}  // namespace

void FPSPlayer::ShowHealth() {
    const float shown = vitals::Rounded(hitPoints);
    if (healthReadout) healthReadout->healthGui = shown;
    if (healthReadoutShadow) healthReadoutShadow->healthGui = shown;
    if (healthUiText) {
        const Color normal = healthReadout ? healthReadout->textColor : engine::kWhite;
        healthUiText->color = vitals::HealthColour(hitPoints, normal);
    }
}

void FPSPlayer::HealPlayer(float healAmt, bool isHungryThirsty) {
    if (!Finite(healAmt, "HealPlayer")) return;
    // At 1 hit point or less the player is failing or dying: nothing heals any more.
    if (hitPoints <= 1) return;
    if (hitPoints + healAmt > maximumHitPoints) {
        hitPoints = maximumHitPoints;
    } else if (healAmt < 0 && !isHungryThirsty) {
        // Harm that comes as negative healing is a hit like any other.
        ApplyDamage(-healAmt, nullptr, false);
    } else {
        hitPoints += healAmt;
    }
    ShowHealth();
}

void FPSPlayer::UpdateHunger(float hungerAmt) {
    if (!Finite(hungerAmt, "UpdateHunger")) return;
    if (hitPoints < 1) return;
    hungerPoints = std::max(std::min(hungerPoints + hungerAmt, maxHungerPoints), 0.0f);
    const float shown = vitals::Rounded(hungerPoints);
    if (hungerReadout) hungerReadout->hungerGui = shown;
    if (hungerReadoutShadow) hungerReadoutShadow->hungerGui = shown;
    if (HungerUIText)
        HungerUIText->color = vitals::NeedColour(hungerPoints, hungerReadout ? hungerReadout->textColor : engine::kWhite);
    lastHungerTime = Now();
}

void FPSPlayer::UpdateThirst(float thirstAmt) {
    if (!Finite(thirstAmt, "UpdateThirst")) return;
    if (hitPoints < 1) return;
    thirstPoints = std::max(std::min(thirstPoints + thirstAmt, maxThirstPoints), 0.0f);
    const float shown = vitals::Rounded(thirstPoints);
    if (thirstReadout) thirstReadout->thirstGui = shown;
    if (thirstReadoutShadow) thirstReadoutShadow->thirstGui = shown;
    if (ThirstUIText)
        ThirstUIText->color = vitals::NeedColour(thirstPoints, thirstReadout ? thirstReadout->textColor : engine::kWhite);
    lastThirstTime = Now();
}

void FPSPlayer::PainFlash(Color color) {
    if (!painFadeObj) return;
    painFadeObj->SetActive(true);
    if (painOverlayComponent) {
        painOverlayComponent->StopAllRoutines();
        painOverlayComponent->StartRoutine(painOverlayComponent->FadeIn(color, 0.75f));
    }
}

void FPSPlayer::VitalsStage() {
    if (regenerateHealth && hitPoints < maxRegenHealth && Time::time() > timeLastDamaged + healthRegenDelay)
        HealPlayer(healthRegenRate * Time::deltaTime(), false);

    if (usePlayerHunger) {
        HungerTick();
    } else if (hungerUiObj) {
        engine::Hide(hungerUiObj);
        engine::Hide(hungerUiObjShadow);
    }

    if (usePlayerThirst) {
        ThirstTick();
    } else if (thirstUiObj) {
        engine::Hide(thirstUiObj);
        engine::Hide(thirstUiObjShadow);
    }
}

void FPSPlayer::HungerTick() {
    engine::Show(hungerUiObj);
    engine::Show(hungerUiObjShadow);
    if (Time::time() > lastHungerTime + hungerInterval) UpdateHunger(1);
    // Starving needs hunger right at its cap: the hunger step that reaches it starts the damage.
    if (hungerPoints == maxHungerPoints && Time::time() > lastStarveTime + starveInterval && hitPoints > 0) {
        HealPlayer(starveDmgAmt, true);
        PainFlash(PainColor);
        if (hitPoints <= 1) gameObject().SendMessage("Die");
        timeLastDamaged = Now();
        lastStarveTime = Now();
    }
}

void FPSPlayer::ThirstTick() {
    engine::Show(thirstUiObj);
    engine::Show(thirstUiObjShadow);
    if (Time::time() > lastThirstTime + thirstInterval) UpdateThirst(1);
    if (thirstPoints == maxThirstPoints && Time::time() > lastThirstDmgTime + thirstDmgInterval && hitPoints > 0) {
        HealPlayer(thirstDmgAmt, true);
        PainFlash(PainColor);
        if (hitPoints <= 1) Die();
        timeLastDamaged = Now();
        lastThirstDmgTime = Now();
    }
}

void FPSPlayer::HealthCounterfunc() {
    if (Healthcounter > 9) return;
    Healthcounter += 2;
    store::Prefs::SetInt(keys::HealthCounter, Healthcounter);
    if (healthcountertext) healthcountertext->text = std::to_string(store::Prefs::GetInt(keys::HealthCounter));
}

void FPSPlayer::HealthAdd() {
    if (hitPoints >= maximumHitPoints || Healthcounter < 1) return;
    if (GameController* level = GameController::Instance.get()) {
        if (engine::GameObject* warning = level->HealthImage.get()) {
            engine::Hide(level->HealthImage);
            // Re-armed for the next time health runs low.
            if (auto* sound = warning->GetComponent<engine::AudioSource>()) sound->SetEnabled(true);
        }
    }
    HealPlayer(100, false);
    Healthcounter -= 1;
    // The kit is spent for good: a restart reads the stock from the save again.
    store::Prefs::SetInt(keys::HealthCounter, Healthcounter);
    if (healthcountertext) healthcountertext->text = std::to_string(store::Prefs::GetInt(keys::HealthCounter));
}

}  // namespace game
