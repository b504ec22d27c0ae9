#include "platform/kit/NpcRoster.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/kit/NpcController.h"

namespace kit {

void NpcRoster::MoveFolowingNpcs(const engine::Vec3& position) {
    // A copy: GoTo never changes the list, but a brain's reaction to it might.
    const std::vector<NpcController*> all = NpcController::Active();
    for (NpcController* npc : all)
        if (npc->following) npc->GoTo(position);
}

int NpcRoster::FollowingCount() const {
    int n = 0;
    for (NpcController* npc : NpcController::Active())
        if (npc->following) ++n;
    return n;
}

void RegisterNpcRoster(engine::Registry& r) { r.Add<NpcRoster>("NpcRoster"); }

}  // namespace kit
