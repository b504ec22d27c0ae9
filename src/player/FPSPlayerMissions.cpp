// The player's mission triggers: the tagged zones of the levels, the short cutscenes and hint texts
// they start, the bomb timer, the sniper pick-up, the restricted zone and level completion.
#include <string>

#include "ads/AdsManager.h"
#include "game/Keys.h"
#include "level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/store/Prefs.h"
#include "player/FPSPlayer.h"

using engine::WaitSeconds;
using store::Prefs;

namespace game {

namespace {

// Gates, doors and the security camera are still until their animation player is switched on.
void StartAnimation(const FPSPlayer::ObjectRef& o, const char* field) {
    auto* animator = o ? o->GetComponent<engine::Animator>() : nullptr;
    if (!animator) {
        engine::Log::Error(std::string("FPSPlayer: ") + field + " has no Animator to switch on");
        return;
    }
    animator->SetEnabled(true);
}

constexpr int kSniperSlot = 9;
constexpr float kBombSeconds = 10;

}  // namespace

void FPSPlayer::OnTriggerEnter(engine::Collider& other) { MissionTrigger(other.gameObject().tag); }

void FPSPlayer::MissionTrigger(const std::string& tag) {
    if (tag == "checkpoint") {
        // The security room: the typing guard's cutscene, the lights turn green, the camera swings
        // round, and the level is won.
        engine::SetShown(checkpoint1, false);
        engine::SetShown(TypingPlayer, true);
        engine::SetShown(deadzonecharacter, false);
        engine::SetShown(Joystick, false);
        engine::SetShown(Panel, true);
        engine::SetShown(cutscenelevel1, true);
        engine::SetShown(Securitytext, true);
        StartRoutine(Colorchange());
        LevelCompletion();
    } else if (tag == "checkpoint2") {
        engine::SetShown(SecurityRoomtext, true);
        StartRoutine(securityroomtext());
    } else if (tag == "checkpoint3") {
        engine::SetShown(warehousetext, true);
        StartAnimation(warehousegate, "warehousegate");
        StartRoutine(warehousetxt());
    } else if (tag == "checkpoint4") {
        timercounter = true;
        StartAnimation(Door, "Door");
        engine::SetShown(bombobject2, true);
        engine::SetShown(emergencytext, true);
        engine::SetShown(timetext, true);
    } else if (tag == "checkpoint5") {
        engine::SetShown(emergencytext, false);
        LevelCompletion();
    } else if (tag == "restriction") {
        // Walking into the cordon fails the level; a win already counting down is not called off.
        if (!Istime) {
            if (GameController* level = GameController::Instance.get()) engine::SetShown(level->LevelComplete, false);
            Istime = true;
        }
        engine::SetShown(LevelFailPanel, true);
        engine::SetShown(timetext, false);
        engine::SetShown(emergencytext, false);
        if (auto* ads = AdsManager::instance.get()) ads->Show_Interstitial();
    } else if (tag == "sniperpick") {
        kit::WeaponInventory* inventory = WeaponInventoryComponent.get();
        const bool hasSlot = inventory && static_cast<size_t>(kSniperSlot) < inventory->weaponOrder.size() &&
                             inventory->weaponOrder[kSniperSlot];
        if (hasSlot) {
            if (auto* unit = inventory->weaponOrder[kSniperSlot]->GetComponent<kit::WeaponUnit>())
                unit->haveWeapon = true;
            StartRoutine(inventory->SelectWeapon(kSniperSlot, false, false));
        } else {
            engine::Log::Error(
                "FPSPlayer: the weapon inventory has no slot 9 for the sniper rifle; the pick-up is skipped");
        }
        engine::SetShown(Snipertext, true);
        StartRoutine(Snipercutscene());
    } else if (tag == "lev5cp2") {
        engine::SetShown(TypingPlayer2, true);
        engine::SetShown(Lev5Cam1, true);
        engine::SetShown(Lev5Grp3, true);
        StartRoutine(Lev5Cutscene());
    } else if (tag == "downsit") {
        if (BossCharacter) BossCharacter->SetBool("down", true);
        LevelCompletion();
    } else if (tag == "explosion") {
        engine::SetShown(explosionlev6, true);
        engine::SetShown(Lev6Grp2, true);
        if (!aSources.empty() && aSources.front()) aSources.front()->PlayOneShot(audi);
    }
}

void FPSPlayer::LevelCompletion() {
    if (Istime) return;
    // A player who is down has lost the level: the zone, the bomb or the cutscene that would finish it
    // unlocks nothing and opens no win panel over the fail panel.
    if (IsDown()) return;
    // Only a win of the newest playable level opens a new one. Replaying an older level leaves the
    // count alone, so replays never unlock levels that were not reached.
    const long long level = Prefs::GetInt(keys::Level);
    const long long unlocked = Prefs::GetInt(keys::UnlockedLevel);  // wide: a damaged save may hold the minimum
    if (level >= unlocked - 1) Prefs::AddInt(keys::UnlockedLevel, 1);
    StartRoutine(CompleteFun());
    Istime = true;
}

void FPSPlayer::Bombtimerfun() {
    Timer += engine::Time::deltaTime();
    if (timetext) timetext->text = std::to_string(static_cast<long long>(Timer));
    // Nothing stops the clock: past 10 s the explosion is shown again every frame, to no further effect.
    if (Timer >= kBombSeconds) {
        engine::SetShown(Explosion, true);
        engine::SetShown(explosioncamera, true);
        engine::SetShown(timetext, false);
        engine::SetShown(restrictionarea, true);
        LevelCompletion();
    }
}

engine::Routine FPSPlayer::CompleteFun() {
    co_await WaitSeconds{10};
    GameController* level = GameController::Instance.get();
    if (!level) {
        engine::Log::Error("FPSPlayer: no level controller to show the level-complete screen");
        co_return;
    }
    level->LevelComplete_Panel();
}

engine::Routine FPSPlayer::Colorchange() {
    co_await WaitSeconds{3.3};
    engine::SetShown(RedObjct, false);
    engine::SetShown(GreenObject, true);
    co_await WaitSeconds{1};
    StartAnimation(CCtvCamera, "CCtvCamera");
    co_await WaitSeconds{8};
    engine::SetShown(Securitytext, false);
}

engine::Routine FPSPlayer::securityroomtext() {
    co_await WaitSeconds{2};
    engine::SetShown(SecurityRoomtext, false);
}

engine::Routine FPSPlayer::warehousetxt() {
    co_await WaitSeconds{2};
    engine::SetShown(warehousetext, false);
}

engine::Routine FPSPlayer::Snipercutscene() {
    co_await WaitSeconds{2};
    engine::SetShown(snipercutscne, true);
    co_await WaitSeconds{6};
    engine::SetShown(snipercutscne, false);
    engine::SetShown(Snipertext, false);
}

engine::Routine FPSPlayer::Lev5Cutscene() {
    co_await WaitSeconds{13.2};
    engine::SetShown(TypingPlayer2, false);
    engine::SetShown(Lev5Cam1, false);
}

}  // namespace game
