#include "world/GateOpen.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/media/Animator.h"
#include "world/PlayerBody.h"

void GateOpen::OnTriggerEnter(engine::Collider& other) {
    if (!world::IsPlayerBody(other)) return;
    if (checkPoint) checkPoint->SetActive(false);
    if (auto* animator = gameObject().GetComponent<engine::Animator>())
        animator->SetEnabled(true);
    else
        engine::Log::Error("GateOpen: " + gameObject().Path() + " has no Animator to open");
}

void RegisterGateOpen() {
    engine::Registry::Get().Add<GateOpen>("GateOpen").Field("checkPoint", &GateOpen::checkPoint);
}
