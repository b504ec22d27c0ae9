#include "world/LocationDamage.h"

#include "level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/ClipPlayer.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"

namespace game {

namespace {

// Beyond this distance a killing head hit is a plain kill.
constexpr float kHeadshotRange = 15.0f;

// The player, as the zone's brain knows it: through the player's weapon inventory.
kit::PlayerContract* PlayerOf(const kit::NpcController& brain) {
    if (kit::WeaponInventory* inv = brain.playerInventory.get())
        if (kit::PlayerContract* p = inv->player()) return p;
    return brain.playerContract.get();
}

}  // namespace

void LocationDamage::OnEnable() {
    headShotState = false;
    kit::NpcBodyZone::OnEnable();  // takes the rigid body on the zone's object, none if there is none
}

void LocationDamage::TakeHit(const kit::Hit& hit) {
    kit::NpcController* brain = AIComponent.get();
    kit::NpcHealth* health = brain ? brain->npcHealth.get() : nullptr;
    if (!health) {
        engine::Log::Error(kZoneWithoutBrainLine);
        return;
    }
    kit::Hit passed = hit;
    passed.body = thisRigidBody.get();
    passed.bodyForce = damageForce;
    if (!hit.byPlayer) {
        // Enemy shots and blasts never use the multiplier and never count headshots.
        health->ApplyDamage(passed);
        return;
    }
    // Only the hit that kills counts: a shot at a corpse's head (which the health ignores) is no headshot.
    const bool wasAlive = health->hitPoints > 0;
    passed.damage = hit.damage * damageMultiplier;
    health->ApplyDamage(passed);

    const engine::Vec3 here = transform().position();
    if (headShot.empty() || headShotState || !wasAlive || health->hitPoints > 0 ||
        !(glm::length(here - hit.origin) < kHeadshotRange) || hit.explosion)
        return;

    kit::ClipPlayer::PlayClipAt(headShot, here, 0.6f, 0.0f, 1.0f, 1.0f, 500.0f);
    if (sloMoKillChance >= engine::Random::Value())
        if (kit::PlayerContract* player = PlayerOf(*brain))
            player->StartRoutine(player->ActivateBulletTime(sloMoTime));
    headShotState = true;
    GameController::Headshot = engine::AddSaturated(GameController::Headshot, 1);
    if (GameController* gc = GameController::Instance.get()) {
        // The death step has just shown the kill icon for this same kill: a headshot shows only its own.
        engine::Show(gc->HeadshotIcon);
        engine::Hide(gc->EnemyKillIcon);
    }
    StartRoutine(HideHeadshotIcon());
}

engine::Routine LocationDamage::HideHeadshotIcon() {
    co_await engine::WaitSeconds{2};
    if (GameController* gc = GameController::Instance.get()) engine::Hide(gc->HeadshotIcon);
}

void LocationDamage::OnCollisionEnter(engine::Collision& collision) {
    kit::NpcController* brain = AIComponent.get();
    if (!brain || !brain->enabled() || !collision.collider) return;
    auto* other = collision.collider->gameObject().GetComponent<LocationDamage>();
    kit::NpcController* otherBrain = other ? other->AIComponent.get() : nullptr;
    if (!otherBrain || otherBrain->enabled()) return;
    if (auto* mine = gameObject().GetComponent<engine::Collider>())
        engine::Physics::IgnoreCollision(*mine, *collision.collider);
}

void RegisterLocationDamage(engine::Registry& r) {
    r.Add<LocationDamage, kit::NpcBodyZone>("LocationDamage")
        .Field("headShot", &LocationDamage::headShot, "headshot sound; a zone with one is a head zone")
        .State("headShotState", &LocationDamage::headShotState, "this zone has already counted a headshot")
        .Field("sloMoKillChance", &LocationDamage::sloMoKillChance, "chance of bullet time on a headshot kill, 0..1")
        .Field("sloMoTime", &LocationDamage::sloMoTime, "bullet-time length on a headshot kill, seconds");
    // The kit's soldier names the kit's zone; in the game its zones are the game's.
    r.StandsInFor<LocationDamage, kit::NpcBodyZone>("NpcBodyZone");
}

}  // namespace game
