#pragma once
// One blow as the one who strikes knows it: the kit's weapons, NPCs and blasts describe their hits
// with it, and hit zones and health steps pass it on unchanged, so no callee has to walk back up the
// object graph to learn what the striker already knew (that it was a melee swing, say).
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {
class Rigidbody;
}

namespace kit {

struct Hit {
    float damage = 0;
    engine::Vec3 direction{0, 0, 0};       // attackDir: the way the blow travels
    engine::Vec3 origin{0, 0, 0};          // attackerPos: where it came from
    engine::Transform* attacker = nullptr;  // the placement of what struck (a weapon, an NPC); none when anonymous
    bool byPlayer = false;                  // the player's weapons
    bool explosion = false;
    bool meleeSwing = false;                // the player's weapon in a melee swing (a backstab, from behind)
    engine::Rigidbody* body = nullptr;      // the ragdoll part struck, if any
    float bodyForce = 0;                    // the push for a ragdoll death
};

}  // namespace kit
