#include "harness/MissionCommands.h"

#include <string>
#include <vector>

#include "harness/Commands.h"
#include "harness/Runner.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/PlayerContract.h"

namespace harness {

namespace {

// Puts the player's body inside the trigger zone on that object and runs frames until a physics step
// has reported the entry (one or two frames at normal speed).
void Enter(CommandContext& c) {
    engine::GameObject& zoneObject = c.Object(c.Arg(0));
    std::vector<engine::Collider*> colliders;
    zoneObject.GetComponents(colliders);
    engine::Collider* zone = nullptr;
    for (engine::Collider* col : colliders)
        if (col->isTrigger) {
            zone = col;
            break;
        }
    if (!zone) throw ScriptError("enter: '" + c.Arg(0) + "' has no trigger zone");
    engine::Engine& e = c.runner.game().engine();
    kit::PlayerContract* player = e.FindFirst<kit::PlayerContract>();
    auto* body = player ? player->gameObject().GetComponent<engine::CharacterController>() : nullptr;
    if (!body) throw ScriptError("enter: there is no player body in the loaded scenes");
    engine::Transform& t = body->transform();
    const engine::Vec3 offset = t.TransformPoint(body->center) - t.position();
    t.SetPosition(zone->bounds().center - offset);
    engine::Physics::SyncTransforms();
    if (e.time().timeScale <= 0)
        throw ScriptError("enter: the game is paused, so no physics step can report the entry");
    // A frame of 1/60 s does not always hold a physics step of 0.02 s.
    for (int i = 0; i < 10; ++i) {
        const double before = e.time().fixedAccumulator;
        c.Advance(1);
        if (e.time().fixedAccumulator < before + e.time().deltaTime - 1e-7) return;
    }
    throw ScriptError("enter: no physics step ran in 10 frames");
}

}  // namespace

void RegisterMissionCommands() {
    RegisterCommand("enter", Enter);
    RegisterCommand("show", [](CommandContext& c) { c.Object(c.Arg(0)).SetActive(true); });
    RegisterCommand("hide", [](CommandContext& c) { c.Object(c.Arg(0)).SetActive(false); });
}

}  // namespace harness
