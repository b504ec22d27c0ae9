/*
 * Each frame picks a goal, the set target or else the nearest hostile character, and turns an
 * arrow and a readout toward it. The goal is chosen afresh on each update and nothing is
 * remembered between frames, so the arrow moves on as soon as an enemy falls.
 */
#include "world/PlayerArrow.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/NpcController.h"
#include "platform/kit/NpcHealth.h"

namespace game {

engine::GameObject* PlayerArrow::NearestEnemy() const {
    if (!NearestEnemyIn || !Player) return nullptr;
    std::vector<kit::NpcHealth*> soldiers;
    NearestEnemyIn->GetComponentsInChildren<kit::NpcHealth>(soldiers);
    const engine::Vec3 from = Player->transform().position();
    engine::GameObject* nearest = nullptr;
    float best = 0;
    for (kit::NpcHealth* h : soldiers) {
        // Skips the dead and those whose brain is not hostile to the player; a character without a
        // brain still counts as an enemy.
        if (h->hitPoints <= 0 || (h->brain() && !h->brain()->HostileToPlayer())) continue;
        const float d = glm::length(h->transform().position() - from);
        // The null test lets the first candidate in although best is still 0; on a tie the earlier
        // one stays.
        if (!nearest || d < best) {
            nearest = &h->gameObject();
            best = d;
        }
    }
    return nearest;
}

void PlayerArrow::Update() {
    // A set Target wins, and the search through the children runs only without one.
    engine::GameObject* goal = Target ? Target.get() : NearestEnemy();
    const bool pointing = Player && goal;
    // Runs before the early return, so both widgets are hidden when there is no goal.
    engine::SetShown(Arrow, pointing);
    engine::SetShown(Distance, pointing);
    if (!pointing) return;

    const engine::Transform& player = Player->transform();
    const engine::Vec3 target = goal->transform().position();
    const engine::Vec3 q = player.InverseTransformPoint(target);
    // 0 straight ahead, positive to the player's right.
    const float a = glm::degrees(std::atan2(q.x, q.z));
    // A goal straight ahead gives a z angle of 180, one to the right (a = 90) gives 270, one to
    // the left 90.
    if (Arrow) Arrow->transform().SetLocalEulerAngles(engine::Vec3(0, 180, a + 180));
    if (Distance) {
        // Whole metres, halves rounded away from zero.
        const double metres = glm::length(target - player.position());
        Distance->text = std::to_string(std::llround(metres)) + "m";
    }
}

void RegisterPlayerArrow(engine::Registry& r) {
    r.Add<PlayerArrow>("PlayerArrow")
        .Field("Arrow", &PlayerArrow::Arrow, "the arrow graphic to turn")
        .Field("Player", &PlayerArrow::Player, "the player")
        .Field("Target", &PlayerArrow::Target, "what the arrow points at; none hides the arrow")
        .Field("Distance", &PlayerArrow::Distance, "the distance readout, in whole metres")
        .Field("NearestEnemyIn", &PlayerArrow::NearestEnemyIn,
               "without a target: point at the nearest standing enemy under this object");
}

}  // namespace game
