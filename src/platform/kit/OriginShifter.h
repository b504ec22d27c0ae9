#pragma once
// The origin shifter: keeps far-travelled coordinates small by moving the world back under the player.
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace kit {

class OriginShifter : public engine::Component {
public:
    float threshold = 2000.0f;  // how far the player may walk from the origin before the world moves

    // Once the player is further than threshold from the origin, every root object of its scene moves
    // back by the player's position, so the player stands at the origin again.
    void LateUpdate() override;
    int shiftCount() const { return shiftCount_; }

private:
    int shiftCount_ = 0;
};

void RegisterOriginShifter(engine::Registry& r);

}  // namespace kit
