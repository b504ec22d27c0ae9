/*
 * Holds the player's health, hunger and thirst, the links to the kit's other components, and the
 * way for other code to find the player. Contracts enlist themselves in the engine's live list
 * when constructed, and FindPlayer reads that list before it falls back to a scene search. Awake
 * fills the links, going from the camera rig to the weapon object and on to the weapon components.
 * Damage and healing share one health value, and a negative heal can turn into a hit. Bullet time
 * is a routine that changes the global time scale, guarded by a flag so that only one runs on a
 * player at a time.
 */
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

// Enlists the object before it is attached to a game object, which is why FindPlayer tests
// attached first. With no current engine there is no list to join.
PlayerContract::PlayerContract() {
    if (engine::Engine::HasCurrent()) engine::Engine::Current().Live<PlayerContract>().push_back(this);
}

// The list holds plain pointers, so a contract must leave it here, or FindPlayer would read a
// destroyed object.
PlayerContract::~PlayerContract() {
    if (engine::Engine::HasCurrent()) std::erase(engine::Engine::Current().Live<PlayerContract>(), this);
}

PlayerContract* FindPlayer() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    engine::Engine& e = engine::Engine::Current();
    // A level holds one player: the one enlisted that a scene search would find is the player. Any
    // other count (none, or a scene that holds two) is settled by the search itself, in scene order.
    PlayerContract* only = nullptr;
    int found = 0;
    for (PlayerContract* p : e.Live<PlayerContract>()) {
        if (!p->attached()) continue;
        const GameObject& g = p->gameObject();
        // An enlisted contract counts only if it is not about to be destroyed, is active together
        // with its parents, and lies in a scene that the engine searches. Otherwise a player left
        // over from a level being torn down could be returned.
        if (p->pendingDestroy() || !g.activeInHierarchy() || !e.Searched(g.scene())) continue;
        only = p;
        ++found;
    }
    // With exactly one candidate the scene search is skipped, which keeps the usual call cheap.
    if (found == 1) return only;
    std::vector<PlayerContract*> all;
    // If the search finds several, the first whose real type is derived from PlayerContract wins
    // over plain ones: for a plain contract followed by a game's subclass, the subclass is
    // returned. With plain ones only, the first in scene order is taken, and with none the result
    // is null.
    e.FindAll(all);
    for (PlayerContract* p : all)
        if (typeid(*p) != typeid(PlayerContract)) return p;
    return all.empty() ? nullptr : all.front();
}

void PlayerContract::Awake() { FindKitLinks(); }

// Fills only links that are still empty, so a link set beforehand is kept and the call can be
// repeated to pick up what was not there earlier. The order counts: the camera rig supplies
// weaponObj, and weaponObj supplies the weapon components. A component that is not found leaves
// its link empty, so users of the links must test them.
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
        // The look controller and the menu are looked for on the camera's parent, not on the
        // camera itself; a camera at the scene's root has none.
        if (GameObject* parent = cam.parent()) {
            if (!LookComponent) LookComponent = parent->GetComponent<LookController>();
            if (!KitMenuComponent) KitMenuComponent = parent->GetComponent<KitMenu>();
        }
    }
    // Second try for a rig whose camera has no parent, or whose parent carries no look controller.
    if (!LookComponent) LookComponent = me.GetComponentInChildren<LookController>(true);
    // weaponObj may have been set before this call or just taken from the camera rig; either way
    // its own components come before the wider search below.
    if (weaponObj) {
        if (!WeaponInventoryComponent) WeaponInventoryComponent = weaponObj->GetComponent<WeaponInventory>();
        if (!ImpactEffectsComponent) ImpactEffectsComponent = weaponObj->GetComponent<ImpactEffects>();
        if (!PivotRigComponent) PivotRigComponent = weaponObj->GetComponent<WeaponPivotRig>();
    }
    // Without a weapon object, or with one that lacks these two, the search covers everything
    // under the player. ImpactEffectsComponent has no such second try and stays empty.
    if (!WeaponInventoryComponent) WeaponInventoryComponent = me.GetComponentInChildren<WeaponInventory>(true);
    if (!PivotRigComponent) PivotRigComponent = me.GetComponentInChildren<WeaponPivotRig>(true);
    // The roster lives outside the player's hierarchy, so its object is found by name. Renaming
    // that object in the scene leaves both this link and the roster empty.
    if (!NPCMgrObj && engine::Engine::HasCurrent()) NPCMgrObj = engine::Engine::Current().Find("NPC Manager");
    if (NPCMgrObj && !NpcRosterComponent) NpcRosterComponent = NPCMgrObj->GetComponent<NpcRoster>();
}

void PlayerContract::ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack) {
    // Below 1 the player counts as dead, so 0.5 hit points left already means that further hits
    // are neither subtracted nor noted.
    if (hitPoints < 1) return;
    // The result is not cut at zero: 10 hit points less 25 leaves -15. An invulnerable player
    // loses nothing, yet the hit is still noted below.
    if (!invulnerable) hitPoints -= damage;
    NoteHit(attacker, isMeleeAttack);
}

void PlayerContract::NoteHit(engine::Transform* attacker, bool isMeleeAttack) {
    // A hit with no attacker clears the last one, so an old attacker is not blamed for new damage.
    lastAttacker_ = attacker ? &attacker->gameObject() : nullptr;
    lastHitWasMelee_ = isMeleeAttack;
    ++hitsTaken_;
}

// The cap is tested first: 90 plus 25 passes a maximum of 100 and gives 100. A negative amount
// counts as a hit with no attacker and goes through ApplyDamage, so invulnerable applies and the
// hit is noted. When isHungryThirsty is set, the loss is subtracted directly and does neither.
void PlayerContract::HealPlayer(float healAmt, bool isHungryThirsty) {
    // Healing does not bring back a dead player; it needs more than 1 hit point left.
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
    // A positive amount makes the player hungrier and a negative one feeds. The sum is held within
    // 0 to 100, so 95 plus 10 gives 100 and 20 less 30 gives 0.
    hungerPoints = std::max(0.0f, std::min(hungerPoints + hungerAmt, 100.0f));
}

void PlayerContract::UpdateThirst(float thirstAmt) {
    // As with hunger, a dead player's value stands still; the sum below is held to the same 0 to
    // 100.
    if (hitPoints < 1) return;
    thirstPoints = std::max(0.0f, std::min(thirstPoints + thirstAmt, 100.0f));
}

void PlayerContract::UpdateHitTime() { lastHitTime_ = engine::Time::time(); }

engine::Routine PlayerContract::ActivateBulletTime(float duration) {
    // A request made while one is running ends at once and does not lengthen it: with 0.9 seconds
    // under way, a second kill neither restarts nor extends the slow motion. The flag is set
    // before the wait so that such a request sees it.
    if (bulletTime_) co_return;
    bulletTime_ = true;
    engine::Time::SetTimeScale(0.35f);
    co_await engine::WaitSeconds{duration};
    // Puts back 1.0 and not the scale that was in force before. The flag is cleared last, after
    // which a new request is accepted.
    engine::Time::SetTimeScale(1.0f);
    bulletTime_ = false;
}

// The links that FindKitLinks fills are registered as State, apart from PivotRigComponent, which
// is a Field. The bookkeeping of hits and the bullet time flag are not registered.
void RegisterPlayerContract(engine::Registry& r) {
    r.Add<PlayerContract>("PlayerContract")
        .Field("hitPoints", &PlayerContract::hitPoints, "the player's health at start, hit points; 0 or less is death")
        .Field("maximumHitPoints", &PlayerContract::maximumHitPoints,
               "health cap, hit points; kits and regeneration stop here")
        .Field("hungerPoints", &PlayerContract::hungerPoints, "hunger at start, 0 (fed) .. maxHungerPoints (starving)")
        .Field("thirstPoints", &PlayerContract::thirstPoints, "thirst at start, 0 (quenched) .. maxThirstPoints")
        .Field("usePlayerHunger", &PlayerContract::usePlayerHunger, "hunger rises over time and shows on the HUD")
        .Field("usePlayerThirst", &PlayerContract::usePlayerThirst, "thirst rises over time and shows on the HUD")
        .Field("invulnerable", &PlayerContract::invulnerable, "damage leaves the player's health unchanged")
        .State("zoomed", &PlayerContract::zoomed, "zoomed in, or blocking with a melee weapon")
        .State("dzAiming", &PlayerContract::dzAiming, "dead-zone aiming is on (the weapon moves before the view turns)")
        .State("raycastCrosshair", &PlayerContract::raycastCrosshair,
               "the crosshair sits where the weapon points rather than at the screen centre")
        .State("canBackstab", &PlayerContract::canBackstab,
               "a living NPC with its back to the player is within melee reach")
        .State("restarting", &PlayerContract::restarting,
               "a restart has been asked for; the time-scale handling and the input mapping stand still")
        .Field("removePrefabRoot", &PlayerContract::removePrefabRoot,
               "at start, the rig's root object is dissolved and its children stand on their own")
        .State("menuDisplayed", &PlayerContract::menuDisplayed, "the kit's menu is showing")
        .State("paused", &PlayerContract::paused, "the game is paused by the pause input")
        .State("menuTime", &PlayerContract::menuTime, "time scale saved when the kit's menu opened")
        .State("usePressTime", &PlayerContract::usePressTime, "game time the use input went down, seconds")
        .State("useReleaseTime", &PlayerContract::useReleaseTime, "game time the use input went up, seconds")
        .State("pressButtonUpState", &PlayerContract::pressButtonUpState,
               "cleared while the use input is up (the object-dragging step reads it)")
        .Field("showAmmo", &PlayerContract::showAmmo, "show the ammunition readout of the weapon in hand")
        .Field("ammoUiObj", &PlayerContract::ammoUiObj, "the ammunition readout the weapons write")
        .Field("ammoUiObjShadow", &PlayerContract::ammoUiObjShadow, "the ammunition readout's shadow copy")
        .Field("canvasObj", &PlayerContract::canvasObj, "the HUD canvas, switched on at start")
        .Field("crosshairEnabled", &PlayerContract::crosshairEnabled, "the crosshair is drawn at all")
        .State("crosshairUiImage", &PlayerContract::crosshairUiImage, "the crosshair's image, found at start")
        .Field("reticleColor", &PlayerContract::reticleColor, "crosshair colour while the aiming sprite shows")
        .Field("waveUiObj", &PlayerContract::waveUiObj, "wave-mode readout (unused in missions)")
        .Field("waveUiObjShadow", &PlayerContract::waveUiObjShadow, "wave-mode readout's shadow copy")
        .Field("warmupUiObj", &PlayerContract::warmupUiObj, "wave-mode warm-up readout (unused in missions)")
        .Field("warmupUiObjShadow", &PlayerContract::warmupUiObjShadow, "warm-up readout's shadow copy")
        .Field("jumpfx", &PlayerContract::jumpfx, "sound of a jump, played by the motor")
        .Field("catchBreath", &PlayerContract::catchBreath,
               "sound of catching breath after a sprint, played by the motor")
        .State("AimSightsComponent", &PlayerContract::AimSightsComponent,
               "the sights on the player object (zoom mode, reload flag), found at start")
        .State("InputComponent", &PlayerContract::InputComponent,
               "the input mapping on the player object, found at start")
        .State("MotorComponent", &PlayerContract::MotorComponent, "the motor on the player object, found at start")
        .State("WeaponInventoryComponent", &PlayerContract::WeaponInventoryComponent,
               "the weapon inventory on the weapon object, found at start")
        .State("OriginShifterComponent", &PlayerContract::OriginShifterComponent,
               "the origin shifter on the player object, found at start")
        .State("WeaponUnitComponent", &PlayerContract::WeaponUnitComponent,
               "the weapon in hand; the inventory writes it on every switch")
        .State("LookComponent", &PlayerContract::LookComponent,
               "the look controller on the camera's parent, found at start")
        .State("ImpactEffectsComponent", &PlayerContract::ImpactEffectsComponent,
               "the impact effects on the weapon object, found at start")
        .Field("PivotRigComponent", &PlayerContract::PivotRigComponent,
               "the weapon pivot rig that sways the weapon in hand")
        .State("CameraRigComponent", &PlayerContract::CameraRigComponent,
               "the camera rig on the main camera, found at start")
        .State("NpcRosterComponent", &PlayerContract::NpcRosterComponent,
               "the NPC roster on the \"NPC Manager\" object, found at start")
        .State("NPCMgrObj", &PlayerContract::NPCMgrObj, "the object named \"NPC Manager\", found at start")
        .State("NpcControllerComponent", &PlayerContract::NpcControllerComponent,
               "the NPC brain last found under the use ray")
        .State("weaponObj", &PlayerContract::weaponObj, "the weapon object, taken from the camera rig at start")
        .State("mainCamTransform", &PlayerContract::mainCamTransform, "the main camera's node, found at start")
        .State("myTransform", &PlayerContract::myTransform, "the player's own node, found at start")
        .State("KitMenuComponent", &PlayerContract::KitMenuComponent,
               "the kit's menu on the camera's parent, found at start")
        .Handler("HealPlayer", "float", [](PlayerContract& p, const engine::Value& v) {
            // The message carries one float while HealPlayer takes two arguments, hence the
            // lambda. Passing false means that a negative amount sent this way counts as a hit and
            // not as hunger or thirst.
            p.HealPlayer(engine::ValueAsFloat(v), false);
        })
        .Handler("UpdateHunger", &PlayerContract::UpdateHunger)
        .Handler("UpdateThirst", &PlayerContract::UpdateThirst)
        .Handler("UpdateHitTime", &PlayerContract::UpdateHitTime);
}

}  // namespace kit
