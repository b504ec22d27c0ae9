#pragma once
// A door on the stairs that opens when the player walks up to it: its own animation player, disabled
// in the scene, is switched on.
#include "platform/engine/Component.h"

namespace engine {
class Registry;
}

namespace game {

class stairdoor : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

void Registerstairdoor(engine::Registry& r);

}  // namespace game
