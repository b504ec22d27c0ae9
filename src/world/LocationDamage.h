#pragma once
// A hit zone of an enemy character (head, chest, a limb): it scales the player's hits by its
// multiplier and passes every hit on to the character's health. The zone with a headshot clip is the
// head: a killing player shot on it from close range counts a headshot, flashes the headshot icon and
// may start bullet time. Scenes that name the kit's zone type "NpcBodyZone" get this class too.
#include "platform/engine/Registry.h"
#include "platform/engine/Routine.h"
#include "platform/kit/NpcBodyZone.h"

namespace game {

class LocationDamage : public kit::NpcBodyZone {
public:
    // AIComponent, damageMultiplier and damageForce come first, from the kit's zone.
    engine::Asset headShot;        // the headshot sound; a zone with one is a head zone
    bool headShotState = false;    // this zone has already counted a headshot
    float sloMoKillChance = 0;     // chance of bullet time on a headshot kill, 0..1
    float sloMoTime = 0.9f;        // bullet-time length on a headshot kill, seconds

    // Set-up, on every enable: a fresh headshot state and the zone's rigid body (the zone's placement is
    // its own transform).
    void OnEnable() override;
    // The zone's damage step. The kit's weapons deliver their hits here; ApplyDamage (damage,
    // attackDir, attackerPos, attacker, isPlayer, isExplosion), the zone's entry inherited from the
    // kit's zone, hands its hit here too.
    void TakeHit(const kit::Hit& hit) override;
    // A living character's parts stop colliding with a corpse's parts once they touch.
    void OnCollisionEnter(engine::Collision& collision) override;

    engine::Routine HideHeadshotIcon();
};

// The line a zone without its brain (or a brain without health) logs on every hit.
inline constexpr const char* kZoneWithoutBrainLine =
    "<color=red>LocationDamage:</color> NPC body part hit without reference to its main AI script component, "
    "please set reference in inspector.";

void RegisterLocationDamage(engine::Registry& r);

}  // namespace game
