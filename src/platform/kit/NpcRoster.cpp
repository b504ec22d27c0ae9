#include "platform/kit/NpcRoster.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/kit/NpcController.h"

namespace kit {

void NpcRoster::MoveFolowingNpcs(const engine::Vec3& position) {
    std::vector<NpcController*> all;
    engine::Engine::Current().FindAll(all);
    for (NpcController* npc : all)
        if (npc->enabled() && npc->following) npc->GoTo(position);
}

int NpcRoster::FollowingCount() const {
    std::vector<NpcController*> all;
    engine::Engine::Current().FindAll(all);
    int n = 0;
    for (NpcController* npc : all)
        if (npc->enabled() && npc->following) ++n;
    return n;
}

void RegisterNpcRoster(engine::Registry& r) { r.Add<NpcRoster>("NpcRoster"); }

}  // namespace kit
