#pragma once
// The objective arrow: turns Arrow to point from the player toward Target, as seen from above with
// the player facing up the screen, and writes the distance in whole metres ("12m"). Without a target
// (or a player) the arrow and the distance are hidden; they come back when both are set again.
// On a level whose objective is its enemies, NearestEnemyIn stands in for the target: the arrow
// points at the nearest soldier still standing under that object (hidden groups are not counted).
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class Text;
}

namespace game {

class PlayerArrow : public engine::Component {
public:
    engine::Ref<engine::GameObject> Arrow;
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::Text> Distance;
    engine::Ref<engine::GameObject> NearestEnemyIn;

    void Update() override;

private:
    engine::GameObject* NearestEnemy() const;
};

void RegisterPlayerArrow(engine::Registry& r);

}  // namespace game
