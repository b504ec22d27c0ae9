#pragma once
// The NPC manager: sends the NPCs that follow the player to a point.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"

namespace kit {

class NpcRoster : public engine::Component {
public:
    // Every NPC following the player walks to position and waits there.
    void MoveFolowingNpcs(const engine::Vec3& position);
    // How many NPCs follow the player now.
    int FollowingCount() const;
};

void RegisterNpcRoster(engine::Registry& r);

}  // namespace kit
