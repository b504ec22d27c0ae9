/*
 * Applies exact, scripted hits to characters and checks the kill and headshot counters. A damage
 * line is parsed into a small record, its target is looked up, and a shot is built from the
 * target's own position and facing, so no aiming or ray is involved. The attacker kind then
 * decides which kit call receives the hit. Malformed lines raise ScriptError and unmet counts
 * raise ScriptFailure, which the runner tells apart.
 */
#include "harness/CombatCommands.h"

#include <string>

#include "harness/Commands.h"
#include "harness/PlayerCommands.h"
#include "harness/Runner.h"
#include "level/GameController.h"
#include "platform/engine/GameObject.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"

using game::GameController;

namespace harness {

namespace {

enum class Attacker { Player, Enemy, Explosion };

struct DamageLine {
    std::string path;
    float amount = 0;
    Attacker kind = Attacker::Player;
    float distance = 1;
};

// Reads the words left to right, with i moving past each optional part that is present. For
// "damage /A 25 enemy from 3" the kind is taken at index 2, "from" is found at 3, the distance is
// read at 4, and i ends at 5, the argument count.
DamageLine ParseDamage(CommandContext& c) {
    static const char* kUsage =
        "damage PATH AMOUNT [player|enemy|explosion] [from DISTANCE] | damage player AMOUNT [from PATH] [melee]";
    DamageLine d;
    d.path = c.Arg(0);
    if (d.path.empty() || d.path.front() != '/') throw ScriptError(std::string("'") + d.path + "' is not a path: " + kUsage);
    d.amount = c.Number(1);
    size_t i = 2;
    // A "from" here means the kind was left out, so the default stays Player and the word is left
    // for the next step.
    if (i < c.args.size() && c.args[i] != "from") {
        const std::string& kind = c.args[i++];
        if (kind == "player") d.kind = Attacker::Player;
        else if (kind == "enemy") d.kind = Attacker::Enemy;
        else if (kind == "explosion") d.kind = Attacker::Explosion;
        else throw ScriptError("unknown attacker '" + kind + "': " + kUsage);
    }
    if (i < c.args.size()) {
        if (c.args[i] != "from") throw ScriptError("unexpected '" + c.args[i] + "': " + kUsage);
        d.distance = c.Number(i + 1);
        i += 2;
    }
    if (i < c.args.size()) throw ScriptError("unexpected '" + c.args[i] + "': " + kUsage);
    return d;
}

// What the kit passes as the player's attacker: the weapon in hand, else the player's body.
engine::Transform* PlayerWeapon() {
    // Null when no player is found; the hit is then passed on without an attacker.
    kit::PlayerContract* p = kit::FindPlayer();
    if (!p) return nullptr;
    if (kit::WeaponInventory* inv = p->WeaponInventoryComponent.get())
        if (kit::WeaponUnit* w = inv->currentWeaponUnit.get()) return &w->transform();
    return &p->transform();
}

void Damage(CommandContext& c) {
    if (!c.args.empty() && c.args[0] == "player") return DamagePlayer(c);
    const DamageLine d = ParseDamage(c);
    engine::GameObject& target = c.Object(d.path);
    kit::HitZone* zone = target.GetComponent<kit::HitZone>();
    kit::NpcHealth* health = target.GetComponent<kit::NpcHealth>();
    if (!zone && !health) throw ScriptError("no hit zone and no NpcHealth at '" + d.path + "'");

    const engine::Vec3 at = target.transform().position();
    // The shot starts in front of the target and travels back toward it: at the origin facing
    // (0,0,1) with distance 3, it starts at (0,0,3) and flies along (0,0,-1).
    const engine::Vec3 from = at + target.transform().forward() * d.distance;
    const engine::Vec3 dir = -target.transform().forward();
    switch (d.kind) {
        case Attacker::Player: {
            // The player's gun hits only the parts of a living character.
            engine::Transform* weapon = PlayerWeapon();
            if (zone) {
                kit::NpcController* brain = zone->ZoneBrain();
                // A zone without a brain still takes the hit; only a disabled brain blocks it, and
                // the command then ends without an error.
                if (!brain || brain->enabled()) zone->ApplyDamage(d.amount, dir, from, weapon, true, false);
            } else if (health->hitPoints > 0) {
                health->ApplyDamage(d.amount, dir, from, weapon, true, false, nullptr, 0);
            }
            break;
        }
        case Attacker::Enemy:
            // An enemy shot from no one in particular: nobody for the character to turn on.
            if (zone)
                zone->ApplyDamage(d.amount, dir, from, nullptr, false, false);
            else
                health->ApplyDamage(d.amount, dir, from, nullptr, false, false, nullptr, 0);
            break;
        case Attacker::Explosion: {
            // The player's grenade: a blast reaches the character's health straight, once.
            if (!health && zone)
                if (kit::NpcController* brain = zone->ZoneBrain()) health = brain->npcHealth.get();
            // Health can still be null here, when a zone has no brain or its brain has no health;
            // the blast then does nothing.
            if (health && health->hitPoints > 0) health->ApplyDamage(d.amount, dir, from, nullptr, true, true, nullptr, 0);
            break;
        }
    }
}

void ExpectCounter(const std::string& what, int want, int got) {
    if (got != want)
        throw ScriptFailure("expected " + what + " " + std::to_string(want) + ", got " + std::to_string(got));
}

}  // namespace

void RegisterCombatCommands() {
    RegisterCommand("damage", Damage);
    // The kill counters join the other expectations.
    const Command* core = FindCommand("expect");
    // Copied by value before the word is registered again: the new handler must forward to the old
    // one, not to itself. An earlier "expect" is therefore kept only if it was registered before
    // this call.
    Command previous = core ? *core : Command{};
    RegisterCommand("expect", [previous](CommandContext& c) {
        const std::string& what = c.Arg(0);
        if (what == "kills") return ExpectCounter("kills", c.Integer(1), GameController::DeadNumber);
        if (what == "headshots") return ExpectCounter("headshots", c.Integer(1), GameController::Headshot);
        if (!previous) throw ScriptError("unknown expectation '" + what + "'");
        previous(c);
    });
}

}  // namespace harness
