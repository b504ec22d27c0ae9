/*
 * Hurts a player on entering the trigger and again at intervals until they leave. The trigger
 * callbacks keep track of who is inside, Update watches the clock, and both deal damage through
 * Hurt, which also sets the time of the next dose.
 */
#include "platform/kit/DamageZone.h"

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/PlayerContract.h"

namespace kit {

void DamageZone::OnTriggerEnter(engine::Collider& other) {
    PlayerContract* player = other.gameObject().GetComponentInParent<PlayerContract>();
    // A second collider of the player already inside must not count as a new entry and deal an
    // extra dose.
    if (!player || player == inside_.get()) return;
    inside_ = player;
    Hurt(*player);
}

void DamageZone::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().GetComponentInParent<PlayerContract>() == inside_.get()) inside_ = nullptr;
}

void DamageZone::Update() {
    if (PlayerContract* player = inside_.get())
        if (engine::Time::time() >= nextHit_) Hurt(*player);
}

// Forgetting the player means a zone switched on again waits for a new entry.
void DamageZone::OnDisable() { inside_ = nullptr; }

void DamageZone::Hurt(PlayerContract& player) {
    // Counted from now, not from the last due time, so a long frame deals one dose and no backlog.
    nextHit_ = engine::Time::time() + delay;
    // With 40 of 100 hit points left, this deals 140.
    const float amount = instantDeath ? player.hitPoints + player.maximumHitPoints : damage;
    player.ApplyDamage(amount, nullptr, false);
}

void RegisterDamageZone(engine::Registry& r) {
    r.Add<DamageZone>("DamageZone")
        .Field("damage", &DamageZone::damage, "hit points taken from the player per delay while inside")
        .Field("delay", &DamageZone::delay, "seconds between two doses of damage while the player stays inside")
        .Field("instantDeath", &DamageZone::instantDeath, "entering kills the player outright");
}

}  // namespace kit
