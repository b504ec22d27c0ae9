#include "world/PlayerArrow.h"

#include <cmath>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/SceneRefs.h"
#include "platform/engine/ui/Text.h"

namespace game {

void PlayerArrow::Update() {
    const bool pointing = Player && Target;
    engine::SetShown(Arrow, pointing);
    engine::SetShown(Distance, pointing);
    if (!pointing) return;

    const engine::Transform& player = Player->transform();
    const engine::Vec3 target = Target->transform().position();
    const engine::Vec3 q = player.InverseTransformPoint(target);
    // 0 straight ahead, positive to the player's right.
    const float a = glm::degrees(std::atan2(q.x, q.z));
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
        .Field("Distance", &PlayerArrow::Distance, "the distance readout, in whole metres");
}

}  // namespace game
