#pragma once
// What the kit knows of the player: the fields its components read and write on the player's object,
// the links to the kit components around the player, and the operations the kit calls when the world
// hurts, heals or feeds the player. The game's player class inherits this and overrides the
// operations; the kit's own defaults below are plain enough to play a level without it.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Routine.h"

namespace engine {
class Image;
}

namespace kit {

class AimSights;
class InputFlags;
class PlayerMotor;
class WeaponInventory;
class OriginShifter;
class WeaponUnit;
class LookController;
class ImpactEffects;
class WeaponPivotRig;
class CameraRig;
class NpcRoster;
class NpcController;
class KitMenu;

class PlayerContract : public engine::Component {
public:
    // Each player contract enlists with the engine it is made under, so the player is found without
    // a walk over the scene.
    PlayerContract();
    ~PlayerContract() override;

    // Vitals the kit reads (pickups, readouts, the inventory's ammo display).
    float hitPoints = 100;
    float maximumHitPoints = 100;
    float hungerPoints = 0;
    float thirstPoints = 0;
    bool usePlayerHunger = false;
    bool usePlayerThirst = false;
    bool invulnerable = false;

    // Aiming, use and menu state shared with the kit.
    bool zoomed = false;
    bool dzAiming = false;
    bool raycastCrosshair = false;
    bool canBackstab = false;
    bool restarting = false;
    bool removePrefabRoot = true;
    bool menuDisplayed = false;
    bool paused = false;
    float menuTime = 0;
    float usePressTime = 0;
    float useReleaseTime = -8;
    bool pressButtonUpState = false;

    // Heads-up display.
    bool showAmmo = true;
    engine::Ref<engine::GameObject> ammoUiObj;
    engine::Ref<engine::GameObject> ammoUiObjShadow;
    engine::Ref<engine::GameObject> canvasObj;
    bool crosshairEnabled = true;
    engine::Ref<engine::Image> crosshairUiImage;
    engine::Color reticleColor{1, 1, 1, 1};
    engine::Ref<engine::GameObject> waveUiObj;
    engine::Ref<engine::GameObject> waveUiObjShadow;
    engine::Ref<engine::GameObject> warmupUiObj;
    engine::Ref<engine::GameObject> warmupUiObjShadow;

    // Sounds the motor plays.
    engine::Asset jumpfx;
    engine::Asset catchBreath;

    // Links to the kit's components around the player.
    engine::Ref<AimSights> AimSightsComponent;
    engine::Ref<InputFlags> InputComponent;
    engine::Ref<PlayerMotor> MotorComponent;
    engine::Ref<WeaponInventory> WeaponInventoryComponent;
    engine::Ref<OriginShifter> OriginShifterComponent;
    engine::Ref<WeaponUnit> WeaponUnitComponent;  // written by the inventory on every switch
    engine::Ref<LookController> LookComponent;
    engine::Ref<ImpactEffects> ImpactEffectsComponent;
    engine::Ref<WeaponPivotRig> PivotRigComponent;
    engine::Ref<CameraRig> CameraRigComponent;
    engine::Ref<NpcRoster> NpcRosterComponent;
    engine::Ref<engine::GameObject> NPCMgrObj;
    engine::Ref<NpcController> NpcControllerComponent;
    engine::Ref<engine::GameObject> weaponObj;
    engine::Ref<engine::GameObject> mainCamTransform;
    engine::Ref<engine::GameObject> myTransform;
    engine::Ref<KitMenu> KitMenuComponent;

    // Operations the kit calls.
    // A hit from an NPC, a blast or the world; attacker is the source's placement or none.
    virtual void ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack);
    virtual void HealPlayer(float healAmt, bool isHungryThirsty);
    virtual void UpdateHunger(float hungerAmt);
    virtual void UpdateThirst(float thirstAmt);
    // A shot fired by the player hit a target.
    virtual void UpdateHitTime();
    // Slow motion for a while; the caller starts the routine on the player.
    virtual engine::Routine ActivateBulletTime(float duration);

    // The kit's set-up: fills the links that are still empty from the player's surroundings.
    void Awake() override;
    void FindKitLinks();

    // What the kit's default steps remember, for the screens and tests that run without the game's
    // player class.
    engine::GameObject* lastAttacker() const { return lastAttacker_.get(); }
    bool lastHitWasMelee() const { return lastHitWasMelee_; }
    int hitsTaken() const { return hitsTaken_; }
    double lastHitTime() const { return lastHitTime_; }

    // Down: shot below 1 hit point (the fail sequence is running) or dying of hunger or thirst (the
    // fade to the reload is running). A player who is down fires, throws and uses nothing, and no
    // completion of the level pays or unlocks.
    bool IsDown() const { return hitPoints < 1 || dying_; }

protected:
    // Remembers a hit that was taken (who, how, and one more on the count); every damage step, the
    // kit's own and the game's player's, calls it for each hit it accepts.
    void NoteHit(engine::Transform* attacker, bool isMeleeAttack);

    engine::Ref<engine::GameObject> lastAttacker_;
    bool lastHitWasMelee_ = false;
    int hitsTaken_ = 0;
    double lastHitTime_ = -10;
    bool bulletTime_ = false;
    bool dying_ = false;  // set by the player's death sequence, until the level reloads
};

// The player of the loaded scenes (the first player contract found), or none.
PlayerContract* FindPlayer();

void RegisterPlayerContract(engine::Registry& r);

}  // namespace kit
