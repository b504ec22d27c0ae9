#pragma once
// A place that hurts: fire, gas, a crushing press, a drop into nothing. A trigger collider on the
// same object marks it; while the player stands in it, the zone deals `damage` on entry and again
// every `delay` seconds of game time, with no attacker, so it can never be blocked. An instant-death
// zone deals whatever the player has left and more.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace kit {

class PlayerContract;

class DamageZone : public engine::Component {
public:
    float damage = 10;
    float delay = 1;
    bool instantDeath = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Update() override;
    void OnDisable() override;

private:
    void Hurt(PlayerContract& player);
    engine::Ref<PlayerContract> inside_;
    double nextHit_ = 0;
};

void RegisterDamageZone(engine::Registry& r);

}  // namespace kit
