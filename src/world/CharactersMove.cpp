/*
 * Start sets the running animation, sends the agent to the target's position and turns the
 * character towards it; touching a collider tagged "finish" later switches the whole object off.
 */
#include "world/CharactersMove.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/Physics.h"

namespace game {

void CharactersMove::Start() {
    if (auto* animator = gameObject().GetComponent<engine::Animator>())
        animator->SetBool("isRunning", true);
    else
        engine::Log::Error("CharactersMove: " + gameObject().Path() + " has no Animator to run with");
    // The running flag is already set here, so a character with no target still animates.
    // Returning now keeps the null target from being read below.
    if (!missingRefs_.Check(*this, target.get(), "target", "the character runs nowhere")) return;
    // The destination is taken once: a target that moves later is not followed.
    const engine::Vec3 destination = target->transform().position();
    // A missing agent is only logged, and the character still turns to face the destination.
    if (auto* agent = gameObject().GetComponent<engine::NavMeshAgent>())
        agent->SetDestination(destination);
    else
        engine::Log::Error("CharactersMove: " + gameObject().Path() + " has no NavMeshAgent to run with");
    transform().LookAt(destination);
}

void CharactersMove::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag == "finish") gameObject().SetActive(false);
}

void RegisterCharactersMove(engine::Registry& r) {
    r.Add<CharactersMove>("CharactersMove")
        .Field("target", &CharactersMove::target, "where the character runs to (taken once, at its start)");
}

}  // namespace game
