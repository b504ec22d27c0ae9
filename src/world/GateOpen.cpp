/*
 * When the player's body enters, hides the gate's marker and enables the Animator found on the
 * gate's own object.
 */
#include "world/GateOpen.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/media/Animator.h"
#include "world/PlayerBody.h"

namespace game {

void GateOpen::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerBody(other)) return;
    engine::Hide(checkPoint);
    // The marker is already hidden by now, so a gate without an Animator loses it and only logs an
    // error.
    if (auto* animator = gameObject().GetComponent<engine::Animator>())
        animator->SetEnabled(true);
    else
        engine::Log::Error("GateOpen: " + gameObject().Path() + " has no Animator to open");
}

void RegisterGateOpen(engine::Registry& r) {
    r.Add<GateOpen>("GateOpen")
        .Field("checkPoint", &GateOpen::checkPoint,
               "the checkpoint marker that belongs to this gate, hidden when it opens");
}

}  // namespace game
