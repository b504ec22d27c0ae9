/*
 * Advances a chain of route markers by one link: when the player's body enters, the next marker is
 * shown and the touched one is destroyed.
 */
#include "world/CheckPoints.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/physics/Physics.h"
#include "world/PlayerBody.h"

namespace game {

void CheckPoints::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerBody(other)) return;
    // Shown first, while this component surely still exists to hold the reference.
    engine::Show(nextCheckpoints);
    engine::Destroy(&gameObject());
}

void RegisterCheckPoints(engine::Registry& r) {
    r.Add<CheckPoints>("CheckPoints")
        .Field("nextCheckpoints", &CheckPoints::nextCheckpoints,
               "the next marker of the chain to reveal; none ends the chain");
}

}  // namespace game
