#pragma once
// A body part of an NPC that weapons can hit. The kit's guns, melee swings and NPC shots reach a
// character's health only through its zones, so the game can put its own scaling, headshot counting
// and effects on a zone without the kit knowing of them.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/kit/Hit.h"

namespace kit {

class NpcController;

class HitZone {
public:
    virtual ~HitZone() = default;

    // A hit on this part, as the kit's weapons and NPCs deliver it. A zone that passes the hit on to
    // the character's health passes it whole (the melee swing included); the default hands it to the
    // zone's damage entry below.
    virtual void TakeHit(const Hit& hit) {
        ApplyDamage(hit.damage, hit.direction, hit.origin, hit.attacker, hit.byPlayer, hit.explosion);
    }
    // The zone's damage entry. attacker is the placement of what fired (a weapon, an NPC), none for an
    // anonymous source; isPlayer marks the player's weapons, isExplosion blasts.
    virtual void ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos,
                             engine::Transform* attacker, bool isPlayer, bool isExplosion) = 0;
    // The brain of the character this part belongs to (none when the scene left it unset).
    virtual NpcController* ZoneBrain() const = 0;
};

}  // namespace kit
