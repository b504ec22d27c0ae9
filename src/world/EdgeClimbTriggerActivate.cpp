#include "world/EdgeClimbTriggerActivate.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

void EdgeClimbTriggerActivate::OnTriggerEnter(engine::Collider&) {
    if (!triggerToActivate) {
        engine::Log::Error("EdgeClimbTriggerActivate: " + gameObject().Path() + " has no triggerToActivate");
        return;
    }
    triggerToActivate->SetEnabled(true);
}

void RegisterEdgeClimbTriggerActivate() {
    engine::Registry::Get()
        .Add<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate")
        .Field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}
