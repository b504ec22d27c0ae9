/*
 * Runs one player weapon frame by frame as a gun, a melee weapon or a thrown grenade. Update takes
 * the aim from the camera, reads the input found through the parent inventory and follows one
 * path: fireOnRelease first, then a meleeSwingDelay above 0, else the gun. Shots and blows are
 * rays that end in ApplyHit, while a throw creates a projectile object. Reloads, swings and throws
 * are routines spread over many frames, and the flags they raise at their start and lower at their
 * end keep the paths from overlapping. Gun and melee also share shootStartTime as their rate
 * limit.
 */
#include "platform/kit/WeaponUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/AimSights.h"
#include "platform/kit/ExplosiveProjectile.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/InputFlags.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/PlayerMotor.h"
#include "platform/kit/WeaponInventory.h"

namespace kit {

using engine::GameObject;
using engine::Time;
using engine::Vec3;

WeaponInventory* WeaponUnit::inventory() const { return gameObject().GetComponentInParent<WeaponInventory>(); }

// Notes the mesh's resting place, which meshRestPosition() hands out later, so it must be read
// before anything moves the mesh. The clip is cut to its size: a scene that sets 12 rounds for a
// clip of 8 starts with 8, and the 4 extra are not added to the spare ammo.
void WeaponUnit::Awake() {
    audio_ = gameObject().GetComponent<engine::AudioSource>();
    if (weaponMesh) meshRest_ = weaponMesh->transform().localPosition();
    bulletsLeft = std::min(bulletsLeft, bulletsPerClip);
}

// Gives origin and weaponLookDirection current values as soon as the weapon is raised, before its
// first Update.
void WeaponUnit::OnEnable() { AimFromCamera(); }

// The routines lower their flags only in their last steps, so a flag left up here could keep
// Busy() true or block the next swing. The sights' flag belongs to the player, not to this weapon,
// so it is cleared only when this weapon was the one reloading. shootStartTime is kept, so putting
// a weapon away and raising it again does not shorten the wait between shots.
void WeaponUnit::OnDisable() {
    // A weapon put away mid-reload or mid-swing starts clean when raised again.
    if (reloading_) SetSightsReloading(false);
    reloading_ = false;
    lastReload = false;
    meleeActive = false;
    pulling_ = false;
    throwing_ = false;
    throwQueued_ = false;
    shooting = false;
}

// Looks for a view in order: the player's main camera, a camera above this object, then the
// weapon's own transform. The direction is kept at unit length because the shot code multiplies it
// by distances, speeds and forces.
void WeaponUnit::AimFromCamera() {
    engine::Transform* view = nullptr;
    if (WeaponInventory* inv = inventory())
        if (PlayerContract* p = inv->player())
            if (p->mainCamTransform) view = &p->mainCamTransform->transform();
    if (!view)
        if (engine::Camera* cam = gameObject().GetComponentInParent<engine::Camera>()) view = &cam->transform();
    if (!view) view = &transform();
    origin = view->position();
    weaponLookDirection = glm::normalize(view->forward());
}

// Covers swapping, reloading and throwing. A pulled pin and a melee swing are not included, so
// Update tests pulling_ and meleeActive beside this call.
bool WeaponUnit::Busy() const {
    WeaponInventory* inv = inventory();
    return (inv && inv->switching) || reloading_ || throwing_;
}

void WeaponUnit::PlaySound(const engine::Asset& clip) {
    if (clip.empty()) return;
    if (engine::AudioSource* a = audio_.get()) a->PlayOneShot(clip);
}

// Copies the reload state to the player's sights. Each link from inventory to player to sights may
// be absent, and then nothing happens.
void WeaponUnit::SetSightsReloading(bool on) {
    if (WeaponInventory* inv = inventory())
        if (PlayerContract* p = inv->player())
            if (AimSights* s = p->AimSightsComponent.get()) s->reloading = on;
}

void WeaponUnit::Update() {
    AimFromCamera();
    WeaponInventory* inv = inventory();
    InputFlags* in = inv ? inv->input() : nullptr;
    PlayerContract* player = inv ? inv->player() : nullptr;
    const PlayerMotor* motor = player ? player->MotorComponent.get() : nullptr;
    // A weapon with input but no player still works; only missing input, a restart or a hidden
    // weapon stops it. Leaving here does not touch pulling_, so a pin already pulled stays pulled
    // until the input is read again.
    if (!in || (player && player->restarting) || (motor && motor->hideWeapon)) {
        shooting = false;
        return;
    }
    const double now = Time::time();
    // A shot at 10.0 with a fireRate of 0.25 allows the next from 10.25. The starting value of -10
    // lets a new weapon fire at time 0 for rates up to 10 seconds. The throw path does not use
    // this.
    const bool ready = now >= shootStartTime + fireRate;

    if (fireOnRelease) {
        // Off-hand throws follow the throw input, a grenade in hand the fire input.
        const bool held = inv->offhandThrow() ? in->grenadeHold : in->fireHold;
        // A queued throw pulls the pin even with the input already released, and the queue waits
        // here until the weapon is no longer busy. The release branch then needs both the input up
        // and pullTime over: with a pin pulled at 5.0 and a pullTime of 0.3, letting go at 5.1
        // throws on the first frame from 5.3, and letting go at 6.0 throws at once.
        if (!pulling_ && !throwing_ && (held || throwQueued_) && ammo > 0 && !Busy()) {
            pulling_ = true;
            throwQueued_ = false;
            pullStart_ = now;
        } else if (pulling_ && !held && now >= pullStart_ + pullTime) {
            pulling_ = false;
            StartRoutine(Throw());
        }
        return;
    }

    // A melee weapon returns before the clip code, so it neither uses rounds nor reloads.
    if (meleeSwingDelay > 0) {
        if ((in->firePress || in->meleePress) && ready && !meleeActive && !Busy()) StartRoutine(MeleeSwing());
        return;
    }

    if (in->reloadPress && !Busy()) StartReload();
    const bool trigger = semiAuto ? in->firePress : in->fireHold;
    // Lowered every frame before the tests below, so it is true only on a frame that fires.
    shooting = false;
    if (!trigger || Busy() || !ready) return;
    if (player && player->zoomed && zoomIsBlock) return;
    // Firing the last round starts a reload by itself, and pulling the trigger on an empty clip
    // does the same while spare rounds remain. With both at 0 the empty click follows firePress,
    // so holding the trigger of an automatic weapon does not repeat it each frame.
    if (bulletsLeft > 0) {
        FireOneShot();
        shooting = true;
        if (bulletsLeft == 0 && ammo > 0) StartReload();
    } else if (ammo > 0) {
        StartReload();
    } else if (in->firePress) {
        PlaySound(emptySnd);
    }
}

// Takes one round however many pellets fly, and a projectileCount of 0 or less still fires one.
// The clip is not checked here, so the caller must make sure that bulletsLeft is above 0.
void WeaponUnit::FireOneShot() {
    shootStartTime = static_cast<float>(Time::time());
    --bulletsLeft;
    PlaySound(fireSnd);
    for (int pellet = 0; pellet < std::max(1, projectileCount); ++pellet) {
        Vec3 dir = weaponLookDirection;
        // Each pellet draws two random numbers, the spin and then the tilt, and a weapon without
        // spread draws none. Replaying a fight from a seed depends on that number and order of
        // draws.
        if (shotSpread > 0) {
            // A cone around the view, only for weapons that ask for it.
            const engine::Quat spin = glm::angleAxis(glm::radians(engine::Random::Range(0.0f, 360.0f)), dir);
            // Builds a tilt axis at right angles to the view. Looking nearly straight up or down,
            // the cross product with the up axis shrinks towards zero and cannot be normalised
            // reliably, so the X axis stands in. The spin picks which way the pellet strays and
            // the tilt how far: a draw of 3 from a shotSpread of 5 sends it 3 degrees off. Even
            // draws of the angle crowd pellets towards the centre.
            Vec3 side = glm::normalize(glm::cross(dir, std::fabs(dir.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
            side = spin * side;
            dir = glm::normalize(glm::angleAxis(glm::radians(engine::Random::Range(0.0f, shotSpread)), side) * dir);
        }
        engine::RaycastHit hit;
        const bool struck = engine::Physics::Raycast(origin, dir, range, hit, bulletMask);
        // A miss still needs an end for its tracer: the full range, but at most 200 units, so a
        // range of 150 ends at 150 and one of 500 at 200. Only the first pellet throws a casing.
        ShowShot(struck ? hit.point : origin + dir * std::min(range, 200.0f), pellet == 0);
        // Every pellet that strikes carries the full damage, so 8 pellets at 25 can add up to 200
        // before any zone multiplier.
        if (struck) ApplyHit(hit, damage, dir);
    }
}

void WeaponUnit::ShowShot(const Vec3& end, bool withCasing) {
    WeaponInventory* inv = inventory();
    ImpactEffects* fx = inv ? inv->impactEffects() : nullptr;
    if (!fx) return;
    // The flash sits at the gun's barrel, ahead of and below the eye; the case flies out to the right.
    const Vec3 dir = weaponLookDirection;
    // Looking straight up or down leaves no sideways direction in this cross product, and
    // normalising a zero vector would give invalid numbers, hence the fixed X axis.
    const Vec3 right = glm::length(glm::cross(Vec3(0, 1, 0), dir)) > 1e-4f ? glm::normalize(glm::cross(Vec3(0, 1, 0), dir))
                                                                          : Vec3(1, 0, 0);
    // Used when there is no mesh. An eye at (0, 1.6, 0) looking along +Z puts the flash at (0.15,
    // 1.48, 0.6).
    Vec3 muzzle = origin + dir * 0.6f + right * 0.15f - Vec3(0, 0.12f, 0);
    if (weaponMesh) {
        // The front of the gun's drawn shape.
        const engine::Transform& mesh = weaponMesh->transform();
        // Stays at 0.35 when the mesh object has no renderer. Otherwise the front is the shape's
        // centre plus half its length, scaled: a centre of 0.1 and a length of 0.6 at scale 1 give
        // 0.4.
        float reach = 0.35f;
        if (auto* shape = weaponMesh->GetComponent<engine::MeshRenderer>(); shape)
            reach = (shape->center.z + shape->size.z * 0.5f) * std::fabs(mesh.lossyScale());
        muzzle = mesh.position() + mesh.forward() * reach;
    }
    fx->ShotFired(muzzle, end, right, withCasing, 0.07f);
}

// Deals the damage first, then reports a scored hit to the player, pushes the struck body and
// draws the impact. The push and the impact do not depend on scoring, so walls and loose objects
// get them too.
void WeaponUnit::ApplyHit(const engine::RaycastHit& hit, float amount, const Vec3& direction) {
    WeaponInventory* inv = inventory();
    PlayerContract* player = inv ? inv->player() : nullptr;
    engine::Collider* collider = hit.collider.get();
    if (!collider) return;
    GameObject& struck = collider->gameObject();
    bool scored = false;
    // The weapon knows whether this is a melee swing; the zone and the health step take its word.
    Hit blow{amount, direction, origin, &transform(), true, false, meleeActive};
    if (HitZone* zone = struck.GetComponent<HitZone>()) {
        // Only a living character's parts take the player's hits; a part with no brain is told, so it
        // can say what is missing.
        NpcController* brain = zone->ZoneBrain();
        // A zone whose brain is switched off takes no damage and does not score. One with no brain
        // at all still receives the blow, but does not count as a hit for the player.
        if (!brain || brain->enabled()) {
            zone->TakeHit(blow);
            scored = brain != nullptr;
        }
    } else if (NpcHealth* health = struck.GetComponentInParent<NpcHealth>()) {
        // Read before the damage is dealt, so the killing blow scores and later shots into the
        // body do not.
        if (health->hitPoints > 0) {
            blow.body = hit.rigidbody.get();
            blow.bodyForce = force;
            health->ApplyDamage(blow);
            scored = true;
        }
    }
    if (scored && player) player->UpdateHitTime();
    // The impulse acts at the point struck, so an off-centre hit also turns the body. Kinematic
    // bodies are left out because forces do not move them.
    if (engine::Rigidbody* body = hit.rigidbody.get())
        if (!body->isKinematic) body->AddForceAtPosition(direction * force, hit.point, engine::ForceMode::Impulse);
    if (inv)
        if (ImpactEffects* fx = inv->impactEffects()) fx->ImpactAt(hit.point, hit.normal, &struck);
}

// Guards every way into a reload, including the registered handler, which does not pass through
// Update. A full clip, no spare rounds or a reload under way makes the call do nothing.
void WeaponUnit::StartReload() {
    if (reloading_ || ammo <= 0 || bulletsLeft >= bulletsPerClip) return;
    StartRoutine(Reload());
}

engine::Routine WeaponUnit::Reload() {
    reloading_ = true;
    SetSightsReloading(true);
    PlaySound(reloadSnd);
    // At least 1, or the loop below would load nothing and never end; at most a clip, so that a
    // full-clip weapon finishes in one stage.
    const int perStage = std::max(1, std::min(bulletsToReload, bulletsPerClip));
    while (bulletsLeft < bulletsPerClip && ammo > 0) {
        co_await engine::WaitSeconds{reloadTime};
        // Clip sizes and counts are scene data: the room left is taken in 64 bits, as any pair may be set.
        const int64_t room = int64_t{bulletsPerClip} - bulletsLeft;
        // The smallest of stage, room and spare rounds wins: a clip of 12 holding 5, with 4 spare
        // and 12 per stage, loads 4 and ends at 9 with none spare. Loading 1 per stage, a clip of
        // 6 holding 3 takes three stages if the spare rounds last.
        const int loaded = static_cast<int>(std::min<int64_t>({perStage, room, ammo}));
        bulletsLeft += loaded;
        ammo -= loaded;
        if (perStage >= bulletsPerClip) break;
    }
    if (perStage < bulletsPerClip) {
        // Shell by shell: a closing stage (working the action) ends the reload.
        lastReload = true;
        // reloading_ stays up through this closing stage, so the gun cannot fire until it is over.
        // Three stages of 1.5 seconds and a close of 0.5 take about 5 seconds.
        reloadLastStartTime = static_cast<float>(Time::time());
        co_await engine::WaitSeconds{reloadLastTime};
        lastReload = false;
    }
    reloading_ = false;
    SetSightsReloading(false);
}

// The swing's start is what fireRate counts from, not the blow. meleeActive has to stay up until
// ApplyHit has run, because it is copied into the hit to mark it as melee.
engine::Routine WeaponUnit::MeleeSwing() {
    meleeActive = true;
    shootStartTime = static_cast<float>(Time::time());
    PlaySound(fireSnd);
    co_await engine::WaitSeconds{meleeSwingDelay};
    // The view may have turned during the wind-up, so the blow lands where the player looks now.
    AimFromCamera();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, weaponLookDirection, meleeRange, hit, bulletMask))
        ApplyHit(hit, damage, weaponLookDirection);
    // Fills up the swing to fireRate: 0.8 with a wind-up of 0.3 leaves 0.5 seconds. A wind-up as
    // long as fireRate or longer adds no wait.
    const double rest = fireRate - meleeSwingDelay;
    if (rest > 0) co_await engine::WaitSeconds{rest};
    meleeActive = false;
}

// Throw calls this before it raises throwing_, creates the projectile or takes from the stock, so
// an override that returns false leaves all three untouched.
bool WeaponUnit::ThrowStep() {
    if (animationType == 7 && playerModelAnim) playerModelAnim->SetTrigger("Throw");
    return ammo > 0;
}

// Launches the grenade at once, then holds the hand busy for readyTime before deciding which
// weapon comes next.
engine::Routine WeaponUnit::Throw() {
    WeaponInventory* inv = inventory();
    if (!ThrowStep()) {
        // Nothing to throw after all: the hand goes back to the weapon it held.
        if (inv && (inv->offhandThrow() || ammo <= 0) && inv->lastWeapon >= 0)
            inv->StartRoutine(inv->SelectWeapon(inv->lastWeapon, false, true));
        co_return;
    }
    throwing_ = true;
    shootStartTime = static_cast<float>(Time::time());
    PlaySound(fireSnd);  // the arm's swing
    AimFromCamera();
    engine::Engine& e = engine::Engine::Current();
    GameObject& grenade = e.CreateObject(gameObject().name() + " Projectile");
    // The default bulletMask leaves out layer 2, so shots with that mask pass through a grenade in
    // flight.
    grenade.layer = 2;
    grenade.transform().SetPosition(origin + weaponLookDirection * 0.5f);
    auto& p = grenade.AddComponent<ExplosiveProjectile>();
    // The added 2 units per second upwards lob the grenade: a level throw at 15 along +Z starts at
    // (0, 2, 15), about 8 degrees above the aim.
    p.velocity = weaponLookDirection * throwSpeed + Vec3(0, 2, 0);
    p.fuseTime = fuseTime;
    p.radius = explosionRadius;
    p.damage = explosionDamage;
    p.explosionSound = explosionSnd;
    p.landingSound = landSnd;
    // The grenade as it flies and lies waiting: a small dark ball.
    auto& look = grenade.AddComponent<engine::MeshRenderer>();
    look.mesh = engine::MeshRenderer::Mesh::Sphere;
    look.size = Vec3(0.09f);
    look.color = engine::Color{0.22f, 0.27f, 0.16f, 1};
    // Held at 0 because an overridden ThrowStep may allow a throw with an empty stock.
    ammo = ammo > 0 ? ammo - 1 : 0;
    co_await engine::WaitSeconds{readyTime};
    throwing_ = false;
    // Looked up again because the weapon may have been moved to another parent during the wait. An
    // off-hand throw always asks for the previous weapon, while a grenade held as the main weapon
    // stays in hand until its stock is gone; a negative lastWeapon means there is none to return
    // to.
    inv = inventory();
    if (inv && (inv->offhandThrow() || ammo <= 0) && inv->lastWeapon >= 0)
        inv->StartRoutine(inv->SelectWeapon(inv->lastWeapon, false, true));
}

// Takes the aim a second time, after the frame's Update calls may have moved the camera. The
// ammunition readout, such as "12 / 60", is then rewritten for guns only; thrown and melee weapons
// leave the text as it was.
void WeaponUnit::LateUpdate() {
    AimFromCamera();
    if (WeaponInventory* inv = inventory())
        if (PlayerContract* p = inv->player())
            if (p->showAmmo && p->ammoUiObj && !fireOnRelease && meleeSwingDelay <= 0) {
                // The readout and its drop shadow always read the same count.
                const std::string count = std::to_string(bulletsLeft) + " / " + std::to_string(ammo);
                if (auto* text = p->ammoUiObj->GetComponent<engine::Text>()) text->text = count;
                if (p->ammoUiObjShadow)
                    if (auto* shadow = p->ammoUiObjShadow->GetComponent<engine::Text>()) shadow->text = count;
            }
}

// Values the scene sets are added with Field, and those the weapon works out while running with
// State. ammo and bulletsLeft change in play but are fields, since the scene gives their starting
// counts. The "Reload" handler leads to StartReload rather than to the routine itself, so its
// checks apply there too.
void RegisterWeaponUnit(engine::Registry& r) {
    r.Add<WeaponUnit>("WeaponUnit")
        .Field("weaponNumber", &WeaponUnit::weaponNumber, "the weapon's slot number in the inventory")
        .Field("haveWeapon", &WeaponUnit::haveWeapon,
               "the player carries it; set in the scene for the weapons owned at start")
        .Field("droppable", &WeaponUnit::droppable, "the drop input can throw it away")
        .Field("addsToTotalWeaps", &WeaponUnit::addsToTotalWeaps, "counts towards the inventory's weapon limit")
        .Field("dropWillDupe", &WeaponUnit::dropWillDupe,
               "its pick-ups would duplicate it: the crosshair never offers one as a new weapon")
        .Field("unarmed", &WeaponUnit::unarmed, "the bare-hands slot: no model, no ammunition")
        .Field("ammo", &WeaponUnit::ammo, "spare rounds carried at start (grenades: the stock in hand)")
        .Field("maxAmmo", &WeaponUnit::maxAmmo, "most spare rounds carried")
        .Field("bulletsPerClip", &WeaponUnit::bulletsPerClip, "rounds one clip holds")
        .Field("bulletsLeft", &WeaponUnit::bulletsLeft, "rounds in the clip at start")
        .Field("bulletsToReload", &WeaponUnit::bulletsToReload,
               "rounds loaded per reload stage; fewer than a clip loads shell by shell")
        .Field("damage", &WeaponUnit::damage, "hit points one shot takes, before the hit zone's multiplier")
        .Field("range", &WeaponUnit::range, "how far its shots reach, units")
        .Field("force", &WeaponUnit::force, "push given to a body it hits")
        .Field("fireRate", &WeaponUnit::fireRate, "seconds between shots")
        .Field("semiAuto", &WeaponUnit::semiAuto, "one shot per press; false fires while held")
        .Field("projectileCount", &WeaponUnit::projectileCount, "pellets per shot")
        .Field("shotSpread", &WeaponUnit::shotSpread,
               "half-angle of the cone the pellets scatter in, degrees; 0 hits dead on")
        .Field("bulletMask", &WeaponUnit::bulletMask,
               "layers its shots hit, a bit per layer (default: all but \"Ignore Raycast\" and the player's)")
        .State("shootStartTime", &WeaponUnit::shootStartTime, "game time of the last shot, seconds")
        .State("shooting", &WeaponUnit::shooting, "a shot is being fired this frame")
        .State("weaponLookDirection", &WeaponUnit::weaponLookDirection,
               "the direction shots go, the main camera's view")
        .State("origin", &WeaponUnit::origin, "where shots start, the main camera's position")
        .Field("reloadTime", &WeaponUnit::reloadTime, "seconds of one reload stage")
        .Field("reloadLastTime", &WeaponUnit::reloadLastTime, "seconds of the closing stage of a shell-by-shell reload")
        .State("reloadLastStartTime", &WeaponUnit::reloadLastStartTime,
               "game time the closing reload stage started, seconds")
        .State("lastReload", &WeaponUnit::lastReload, "the closing stage of a reload is under way")
        .Field("meleeSwingDelay", &WeaponUnit::meleeSwingDelay,
               "0: not a melee weapon; else the seconds of wind-up before the blow lands")
        .Field("meleeRange", &WeaponUnit::meleeRange, "how far a blow reaches, units")
        .State("meleeActive", &WeaponUnit::meleeActive, "a blow is under way")
        .Field("canZoom", &WeaponUnit::canZoom, "the zoom input zooms this weapon")
        .Field("zoomFOV", &WeaponUnit::zoomFOV, "field of view while zoomed, vertical degrees")
        .Field("zoomIsBlock", &WeaponUnit::zoomIsBlock, "the zoom input blocks instead of zooming (melee weapons)")
        .Field("onlyBlockMelee", &WeaponUnit::onlyBlockMelee, "a block stops blows but not bullets")
        .Field("hitCancelsBlock", &WeaponUnit::hitCancelsBlock, "a hit taken while blocking ends the block")
        .Field("blockDefenseAmt", &WeaponUnit::blockDefenseAmt, "share 0..1 of a blocked hit's damage taken away")
        .Field("blockCoverage", &WeaponUnit::blockCoverage,
               "how wide the block covers ahead, as the cosine of the half-angle (1: dead ahead only)")
        .Field("blockSound", &WeaponUnit::blockSound, "clip of a blocked hit")
        .Field("showZoomedCrosshair", &WeaponUnit::showZoomedCrosshair, "show the crosshair while zoomed")
        .Field("showAimingCrosshair", &WeaponUnit::showAimingCrosshair, "show the crosshair while not zoomed")
        .Field("fireOnRelease", &WeaponUnit::fireOnRelease,
               "thrown weapons: fire pulls the pin, letting go throws once pullTime and readyTime have passed")
        .Field("pullTime", &WeaponUnit::pullTime, "seconds to pull a grenade's pin")
        .Field("readyTime", &WeaponUnit::readyTime, "seconds after the pin before a throw can go")
        .Field("throwSpeed", &WeaponUnit::throwSpeed, "speed of a thrown grenade, units per second")
        .Field("fuseTime", &WeaponUnit::fuseTime, "seconds from a throw to the blast")
        .Field("explosionRadius", &WeaponUnit::explosionRadius, "reach of a thrown grenade's blast, units")
        .Field("explosionDamage", &WeaponUnit::explosionDamage,
               "hit points at the centre of the blast, falling off to 0 at the radius")
        .Field("animationType", &WeaponUnit::animationType, "the third-person animation set; 7 is a thrown grenade")
        .Field("playerModelAnim", &WeaponUnit::playerModelAnim,
               "the player model's animator that plays the weapon's animations")
        .Field("explosionSnd", &WeaponUnit::explosionSnd, "clip of the thrown grenade's blast")
        .Field("landSnd", &WeaponUnit::landSnd, "clip of the thrown grenade striking the ground where it lands")
        .Field("fireSnd", &WeaponUnit::fireSnd, "clip of a shot")
        .Field("reloadSnd", &WeaponUnit::reloadSnd, "clip of a reload")
        .Field("emptySnd", &WeaponUnit::emptySnd, "clip of a shot with an empty clip")
        .Field("weaponMesh", &WeaponUnit::weaponMesh, "the model the player sees in hand")
        .Handler("Reload", &WeaponUnit::StartReload);
}

}  // namespace kit
