/*
 * Switches on the object's animator when the player's body enters the trigger. Nothing here
 * switches it off again, so a later visit only enables it once more; without an animator each
 * visit logs an error.
 */
#include "world/stairdoor.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/media/Animator.h"
#include "world/PlayerBody.h"

namespace game {

void stairdoor::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerBody(other)) return;
    if (auto* animator = gameObject().GetComponent<engine::Animator>())
        animator->SetEnabled(true);
    else
        engine::Log::Error("stairdoor: " + gameObject().Path() + " has no Animator to open");
}

void Registerstairdoor(engine::Registry& r) { r.Add<stairdoor>("stairdoor"); }

}  // namespace game
