/*
 * Enables one referenced box collider when any collider enters this trigger; nothing here switches
 * it off again.
 */
#include "world/EdgeClimbTriggerActivate.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"

namespace game {

void EdgeClimbTriggerActivate::OnTriggerEnter(engine::Collider&) {
    // An unset reference ends the call here, before the pointer is used.
    if (!missingRefs_.Check(*this, triggerToActivate.get(), "triggerToActivate", "the climbing zone stays off")) return;
    triggerToActivate->SetEnabled(true);
}

void RegisterEdgeClimbTriggerActivate(engine::Registry& r) {
    r.Add<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate")
        .Field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate, "the box zone switched on");
}

}  // namespace game
