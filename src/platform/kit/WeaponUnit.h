#pragma once
// One weapon of the player: a hitscan gun with a clip and spare ammunition, a melee weapon that
// swings, or a thrown grenade. The gun fires along weaponLookDirection, the main camera's view, with
// no spread unless shotSpread asks for it, so a shot goes where the player aims.
//
// The throw step (the moment a grenade leaves the hand) and the late step are virtual so the game can
// add its grenade stock and scope view; the kit's pieces stay callable.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Routine.h"

namespace engine {
class AudioSource;
class Animator;
struct RaycastHit;
}

namespace kit {

class WeaponInventory;
class PlayerContract;

class WeaponUnit : public engine::Component {
public:
    // Ownership and inventory.
    int weaponNumber = 0;
    bool haveWeapon = false;
    bool droppable = true;
    bool addsToTotalWeaps = true;
    bool dropWillDupe = false;
    bool unarmed = false;

    // Ammunition.
    int ammo = 60;            // spare rounds (grenades: the stock in hand)
    int maxAmmo = 120;
    int bulletsPerClip = 12;
    int bulletsLeft = 12;     // rounds in the clip
    int bulletsToReload = 12; // rounds loaded per reload stage; fewer than a clip loads shell by shell

    // Firing.
    float damage = 25;
    float range = 150;
    float force = 2;
    float fireRate = 0.25f;   // seconds between shots
    bool semiAuto = true;     // one shot per press; false fires while held
    int projectileCount = 1;  // pellets per shot
    float shotSpread = 0;     // cone half-angle in degrees; 0 hits dead on
    int bulletMask = ~((1 << 2) | (1 << 8));  // every layer but "Ignore Raycast" and the player's
    float shootStartTime = -10;
    bool shooting = false;
    engine::Vec3 weaponLookDirection{0, 0, 1};
    engine::Vec3 origin{0, 0, 0};

    // Reloading.
    float reloadTime = 1.5f;        // one reload stage
    float reloadLastTime = 0.5f;    // the closing stage of a shell-by-shell reload
    float reloadLastStartTime = -10;
    bool lastReload = false;

    // Melee.
    float meleeSwingDelay = 0;      // 0: not a melee weapon; else the wind-up before the blow lands
    float meleeRange = 2.0f;
    bool meleeActive = false;

    // Zoom and block.
    bool canZoom = true;
    float zoomFOV = 40;
    bool zoomIsBlock = false;
    bool onlyBlockMelee = false;
    bool hitCancelsBlock = false;
    float blockDefenseAmt = 0;
    float blockCoverage = 0;
    engine::Asset blockSound;

    // Crosshair.
    bool showZoomedCrosshair = false;
    bool showAimingCrosshair = true;

    // Thrown weapons: fire pulls the pin, letting go throws once pullTime and readyTime have passed.
    bool fireOnRelease = false;
    float pullTime = 0.3f;
    float readyTime = 0.3f;
    float throwSpeed = 15;
    float fuseTime = 2.0f;
    float explosionRadius = 5.0f;
    float explosionDamage = 200.0f;
    int animationType = 0;  // the third-person animation set; 7 is a thrown grenade
    engine::Ref<engine::Animator> playerModelAnim;
    engine::Asset explosionSnd;  // the thrown grenade's blast
    engine::Asset landSnd;       // the thrown grenade striking the ground

    // Sounds and the mesh the player sees.
    engine::Asset fireSnd;
    engine::Asset reloadSnd;
    engine::Asset emptySnd;
    engine::Ref<engine::GameObject> weaponMesh;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The late step: keeps the view direction and the mesh's resting place for the next frame.
    void LateUpdate() override;

    // The throw step: runs as a grenade is released, before it flies. False keeps the grenade in the
    // hand (none left to throw).
    virtual bool ThrowStep();

    // Pieces of the per-frame step.
    void AimFromCamera();
    void FireOneShot();
    // The shot as the player sees it: flash, tracer to `end` and, with the first pellet, a casing.
    void ShowShot(const engine::Vec3& end, bool withCasing);
    void StartReload();
    bool reloading() const { return reloading_; }
    bool pulling() const { return pulling_; }
    // The throw input asked for this grenade: once it is in hand its pin is pulled and it flies, even
    // when the input was let go while the hand was still raising it (a quick tap throws too).
    void QueueThrow() { throwQueued_ = true; }
    // A hit of this weapon on whatever the ray found.
    void ApplyHit(const engine::RaycastHit& hit, float amount, const engine::Vec3& direction);

    WeaponInventory* inventory() const;
    const engine::Vec3& meshRestPosition() const { return meshRest_; }

private:
    engine::Routine Reload();
    engine::Routine MeleeSwing();
    engine::Routine Throw();
    void PlaySound(const engine::Asset& clip);
    void SetSightsReloading(bool on);
    bool Busy() const;

    engine::Ref<engine::AudioSource> audio_;
    bool reloading_ = false;
    bool pulling_ = false;
    bool throwing_ = false;
    bool throwQueued_ = false;
    double pullStart_ = 0;
    engine::Vec3 meshRest_{0, 0, 0};
};

void RegisterWeaponUnit(engine::Registry& r);

}  // namespace kit
