#include "world/GameNpcHealth.h"

#include "level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"

namespace game {

namespace {

kit::PlayerContract* PlayerOf(const kit::NpcController* brain) {
    if (brain && brain->playerInventory)
        if (kit::PlayerContract* p = brain->playerInventory->player()) return p;
    if (brain && brain->playerContract) return brain->playerContract.get();
    return kit::FindPlayer();
}

}  // namespace

void GameNpcHealth::ApplyDamage(const kit::Hit& hit) {
    if (hitPoints <= 0) return;
    // The brain turns on a player or another faction that hurt it below 65 %, judged before this hit.
    ReactToHit(hit.attacker, hit.byPlayer, hit.explosion);
    // Lowers the hit points: to 0 on a killing hit, 32 times the damage on a melee blow from behind.
    TakeHitPoints(hit.damage, hit.meleeSwing);
    RecordAttack(hit.direction, hit.origin, hit.explosion);
    if (hitPoints > 0) return;
    Die(hit);
}

void GameNpcHealth::Die(const kit::Hit& hit) {
    engine::Hide(Arrow);
    // Every death counts, whatever killed it: the player's shots, blasts and enemy fire alike.
    // A script may set the counter to anything; the count stops at its limit.
    GameController::DeadNumber = engine::AddSaturated(GameController::DeadNumber, 1);
    if (GameController* gc = GameController::Instance.get()) engine::Show(gc->EnemyKillIcon);
    StartRoutine(HideKillIcon());
    onDie.Invoke();
    kit::NpcController* brain = this->brain();
    if (brain && brain->voiceSource) brain->voiceSource->Stop();
    const float r = engine::Random::Value();
    if (sloMoDeathChance >= r && hit.byPlayer)
        if (kit::PlayerContract* p = PlayerOf(brain)) p->StartRoutine(p->ActivateBulletTime(sloMoDeathTime));
    KitDeath(hit.body, hit.bodyForce);
}

engine::Routine GameNpcHealth::HideKillIcon() {
    co_await engine::WaitSeconds{2};
    if (GameController* gc = GameController::Instance.get()) engine::Hide(gc->EnemyKillIcon);
}

void RegisterGameNpcHealth(engine::Registry& r) {
    // Scenes naming the kit's "NpcHealth" get the game's health, with the kit's fields.
    r.StandsInFor<GameNpcHealth, kit::NpcHealth>("NpcHealth")
        .Field("Arrow", &GameNpcHealth::Arrow, "the marker above the character, hidden when it dies")
        .Field("onDie", &GameNpcHealth::onDie, "actions run once, when the character dies");
}

}  // namespace game
