/*
 * Gives scripts the player's side of the game: turning the view, working touch buttons and axes,
 * and dealing damage to the player. A handler reads its words through CommandContext, throws
 * ScriptError when they make no sense, and then passes the result to LookController, TouchInput or
 * PlayerContract. None of the handlers steps frames, so a script follows them with a command that
 * does when per-frame code has to react.
 */
#include "harness/PlayerCommands.h"

#include <string>
#include <vector>

#include "harness/Commands.h"
#include "harness/Runner.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/LookController.h"
#include "platform/kit/PlayerContract.h"
#include "platform/touch/Actions.h"
#include "platform/touch/TouchInput.h"

namespace harness {

namespace {

// Returns the name only if it is a button action. An axis name gets its own message, which points
// the script's author to the right command.
const std::string& ButtonName(CommandContext& c) {
    const std::string& action = c.Arg(0);
    if (!touch::IsButtonAction(action)) {
        if (touch::IsAxisAction(action)) throw ScriptError("'" + action + "' is an axis: use axis ACTION VALUE");
        throw ScriptError("no button action named '" + action + "'");
    }
    return action;
}

// Where to look on an object: the middle of its colliders and its children's, else its position.
engine::Vec3 AimPoint(engine::GameObject& target) {
    std::vector<engine::Collider*> colliders;
    target.GetComponentsInChildren(colliders);
    bool any = false;
    engine::Vec3 lo(0), hi(0);
    for (engine::Collider* col : colliders) {
        // Triggers and switched-off colliders are left out, so a wide trigger zone around an
        // object does not pull the aim away from its solid shape.
        if (col->isTrigger || !col->isActiveAndEnabled()) continue;
        const engine::Bounds b = col->bounds();
        // The first box sets both corners, because growing from the zero start value would pull
        // the world origin in. Boxes spanning x 4 to 6 and 8 to 10 give 4 and 10, so the middle is
        // 7; starting from 0 it would be 5.
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    return any ? (lo + hi) * 0.5f : target.transform().position();
}

void Aim(CommandContext& c) {
    engine::GameObject& target = c.Object(c.Arg(0));
    engine::Engine& e = c.runner.game().engine();
    kit::LookController* look = nullptr;
    // The view that belongs to the player wins; a LookController found elsewhere in the scenes is
    // the fallback.
    if (kit::PlayerContract* player = e.FindFirst<kit::PlayerContract>()) look = player->LookComponent.get();
    if (!look) look = e.FindFirst<kit::LookController>();
    if (!look) throw ScriptError("aim: there is no player view in the loaded scenes");
    look->LookAt(AimPoint(target));
}

}  // namespace

void DamagePlayer(CommandContext& c) {
    static const std::string kUsage = "damage player AMOUNT [from PATH] [melee]";
    // args leaves out the command word, so args[0] is `player`, args[1] the amount, and the
    // options start at 2.
    if (c.args.size() < 2) throw ScriptError(kUsage + ": the amount is missing");
    const float amount = c.Number(1);
    engine::Transform* attacker = nullptr;
    bool melee = false;
    for (size_t i = 2; i < c.args.size(); ++i) {
        if (c.args[i] == "from") {
            if (i + 1 >= c.args.size()) throw ScriptError(kUsage + ": 'from' needs the attacker's path");
            // The increment also consumes the path, so the loop does not read it as an option.
            // Options may come in either order, and a repeated `from` keeps the last attacker.
            attacker = &c.Object(c.args[++i]).transform();
        } else if (c.args[i] == "melee") {
            melee = true;
        } else {
            throw ScriptError(kUsage + ": unexpected '" + c.args[i] + "'");
        }
    }
    kit::PlayerContract* player = c.runner.game().engine().FindFirst<kit::PlayerContract>();
    if (!player) throw ScriptError("damage player: there is no player in the loaded scenes");
    player->ApplyDamage(amount, attacker, melee);
}

// RegisterCoreCommands registers hold, release, press and axis too, without the name checks. The
// table keeps the later registration, so the order of the two calls decides which handlers run.
void RegisterPlayerCommands() {
    RegisterCommand("aim", Aim);
    RegisterCommand("hold", [](CommandContext& c) { touch::TouchInput::SetButton(ButtonName(c), true); });
    RegisterCommand("release", [](CommandContext& c) { touch::TouchInput::SetButton(ButtonName(c), false); });
    RegisterCommand("press", [](CommandContext& c) { touch::TouchInput::Press(ButtonName(c)); });
    RegisterCommand("axis", [](CommandContext& c) {
        const std::string& action = c.Arg(0);
        if (!touch::IsAxisAction(action)) {
            if (touch::IsButtonAction(action)) throw ScriptError("'" + action + "' is a button: use hold, press or release");
            throw ScriptError("no axis action named '" + action + "'");
        }
        touch::TouchInput::SetAxis(action, c.Number(1));
    });
}

}  // namespace harness
