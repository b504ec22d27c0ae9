#include "platform/kit/PlayerContract.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/ui/Image.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/KitMenu.h"
#include "platform/kit/LookController.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcRoster.h"
#include "platform/kit/OriginShifter.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponPivotRig.h"
#include "platform/kit/WeaponUnit.h"

namespace kit {

using engine::GameObject;

PlayerContract* FindPlayer() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    std::vector<PlayerContract*> all;
    engine::Engine::Current().FindAll(all);
    for (PlayerContract* p : all)
        if (typeid(*p) != typeid(PlayerContract)) return p;
    return all.empty() ? nullptr : all.front();
}

void PlayerContract::Awake() { FindKitLinks(); }

void PlayerContract::FindKitLinks() {
    GameObject& me = gameObject();
    if (!myTransform) myTransform = &me;
    if (!InputComponent) InputComponent = me.GetComponent<InputFlags>();
    if (!MotorComponent) MotorComponent = me.GetComponent<PlayerMotor>();
    if (!AimSightsComponent) AimSightsComponent = me.GetComponent<AimSights>();
    if (!OriginShifterComponent) OriginShifterComponent = me.GetComponent<OriginShifter>();
    if (!CameraRigComponent) CameraRigComponent = me.GetComponentInChildren<CameraRig>(true);
    if (CameraRigComponent) {
        GameObject& cam = CameraRigComponent->gameObject();
        if (!mainCamTransform) mainCamTransform = &cam;
        if (!weaponObj) weaponObj = CameraRigComponent->weaponObj;
        if (GameObject* parent = cam.parent()) {
            if (!LookComponent) LookComponent = parent->GetComponent<LookController>();
            if (!KitMenuComponent) KitMenuComponent = parent->GetComponent<KitMenu>();
        }
    }
    if (!LookComponent) LookComponent = me.GetComponentInChildren<LookController>(true);
    if (weaponObj) {
        if (!WeaponInventoryComponent) WeaponInventoryComponent = weaponObj->GetComponent<WeaponInventory>();
        if (!ImpactEffectsComponent) ImpactEffectsComponent = weaponObj->GetComponent<ImpactEffects>();
        if (!PivotRigComponent) PivotRigComponent = weaponObj->GetComponent<WeaponPivotRig>();
    }
    if (!WeaponInventoryComponent) WeaponInventoryComponent = me.GetComponentInChildren<WeaponInventory>(true);
    if (!PivotRigComponent) PivotRigComponent = me.GetComponentInChildren<WeaponPivotRig>(true);
    if (!NPCMgrObj && engine::Engine::HasCurrent()) NPCMgrObj = engine::Engine::Current().Find("NPC Manager");
    if (NPCMgrObj && !NpcRosterComponent) NpcRosterComponent = NPCMgrObj->GetComponent<NpcRoster>();
}

void PlayerContract::ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack) {
    if (hitPoints < 1) return;
    if (!invulnerable) hitPoints -= damage;
    NoteHit(attacker, isMeleeAttack);
}

void PlayerContract::NoteHit(engine::Transform* attacker, bool isMeleeAttack) {
    lastAttacker_ = attacker ? &attacker->gameObject() : nullptr;
    lastHitWasMelee_ = isMeleeAttack;
    ++hitsTaken_;
}

void PlayerContract::HealPlayer(float healAmt, bool isHungryThirsty) {
    if (hitPoints <= 1) return;
    if (hitPoints + healAmt > maximumHitPoints)
        hitPoints = maximumHitPoints;
    else if (healAmt < 0 && !isHungryThirsty)
        ApplyDamage(-healAmt, nullptr, false);
    else
        hitPoints += healAmt;
}

void PlayerContract::UpdateHunger(float hungerAmt) {
    if (hitPoints < 1) return;
    hungerPoints = std::max(0.0f, std::min(hungerPoints + hungerAmt, 100.0f));
}

void PlayerContract::UpdateThirst(float thirstAmt) {
    if (hitPoints < 1) return;
    thirstPoints = std::max(0.0f, std::min(thirstPoints + thirstAmt, 100.0f));
}

void PlayerContract::UpdateHitTime() { lastHitTime_ = engine::Time::time(); }

engine::Routine PlayerContract::ActivateBulletTime(float duration) {
    if (bulletTime_) co_return;
    bulletTime_ = true;
    engine::Time::SetTimeScale(0.35f);
    co_await engine::WaitSeconds{duration};
    engine::Time::SetTimeScale(1.0f);
    bulletTime_ = false;
}

void RegisterPlayerContract(engine::Registry& r) {
    r.Add<PlayerContract>("PlayerContract")
        .Field("hitPoints", &PlayerContract::hitPoints)
        .Field("maximumHitPoints", &PlayerContract::maximumHitPoints)
        .Field("hungerPoints", &PlayerContract::hungerPoints)
        .Field("thirstPoints", &PlayerContract::thirstPoints)
        .Field("usePlayerHunger", &PlayerContract::usePlayerHunger)
        .Field("usePlayerThirst", &PlayerContract::usePlayerThirst)
        .Field("invulnerable", &PlayerContract::invulnerable)
        .Field("zoomed", &PlayerContract::zoomed)
        .Field("dzAiming", &PlayerContract::dzAiming)
        .Field("raycastCrosshair", &PlayerContract::raycastCrosshair)
        .Field("canBackstab", &PlayerContract::canBackstab)
        .Field("restarting", &PlayerContract::restarting)
        .Field("removePrefabRoot", &PlayerContract::removePrefabRoot)
        .Field("menuDisplayed", &PlayerContract::menuDisplayed)
        .Field("paused", &PlayerContract::paused)
        .Field("menuTime", &PlayerContract::menuTime)
        .Field("usePressTime", &PlayerContract::usePressTime)
        .Field("useReleaseTime", &PlayerContract::useReleaseTime)
        .Field("pressButtonUpState", &PlayerContract::pressButtonUpState)
        .Field("showAmmo", &PlayerContract::showAmmo)
        .Field("ammoUiObj", &PlayerContract::ammoUiObj)
        .Field("ammoUiObjShadow", &PlayerContract::ammoUiObjShadow)
        .Field("canvasObj", &PlayerContract::canvasObj)
        .Field("crosshairEnabled", &PlayerContract::crosshairEnabled)
        .Field("crosshairUiImage", &PlayerContract::crosshairUiImage)
        .Field("reticleColor", &PlayerContract::reticleColor)
        .Field("waveUiObj", &PlayerContract::waveUiObj)
        .Field("waveUiObjShadow", &PlayerContract::waveUiObjShadow)
        .Field("warmupUiObj", &PlayerContract::warmupUiObj)
        .Field("warmupUiObjShadow", &PlayerContract::warmupUiObjShadow)
        .Field("jumpfx", &PlayerContract::jumpfx)
        .Field("catchBreath", &PlayerContract::catchBreath)
        .Field("AimSightsComponent", &PlayerContract::AimSightsComponent)
        .Field("InputComponent", &PlayerContract::InputComponent)
        .Field("MotorComponent", &PlayerContract::MotorComponent)
        .Field("WeaponInventoryComponent", &PlayerContract::WeaponInventoryComponent)
        .Field("OriginShifterComponent", &PlayerContract::OriginShifterComponent)
        .Field("WeaponUnitComponent", &PlayerContract::WeaponUnitComponent)
        .Field("LookComponent", &PlayerContract::LookComponent)
        .Field("ImpactEffectsComponent", &PlayerContract::ImpactEffectsComponent)
        .Field("PivotRigComponent", &PlayerContract::PivotRigComponent)
        .Field("CameraRigComponent", &PlayerContract::CameraRigComponent)
        .Field("NpcRosterComponent", &PlayerContract::NpcRosterComponent)
        .Field("NPCMgrObj", &PlayerContract::NPCMgrObj)
        .Field("NpcControllerComponent", &PlayerContract::NpcControllerComponent)
        .Field("weaponObj", &PlayerContract::weaponObj)
        .Field("mainCamTransform", &PlayerContract::mainCamTransform)
        .Field("myTransform", &PlayerContract::myTransform)
        .Field("KitMenuComponent", &PlayerContract::KitMenuComponent)
        .Handler("HealPlayer", "float", [](PlayerContract& p, const engine::Value& v) {
            p.HealPlayer(engine::ValueAsFloat(v), false);
        })
        .Handler("UpdateHunger", &PlayerContract::UpdateHunger)
        .Handler("UpdateThirst", &PlayerContract::UpdateThirst)
        .Handler("UpdateHitTime", &PlayerContract::UpdateHitTime);
}

}  // namespace kit
