#pragma once
// The objective arrow: turns Arrow to point from the player toward Target, as seen from above with
// the player facing up the screen, and writes the distance in whole metres ("12m"). Without a target
// (or a player) the arrow and the distance are hidden; they come back when both are set again.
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

    void Update() override;
};

void RegisterPlayerArrow(engine::Registry& r);

}  // namespace game
