#pragma once
// A sound played at a place in the world from a short-lived source of its own, so it keeps playing
// when what made it is gone (a headshot, an explosion).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Routine.h"

namespace kit {

class ClipPlayer : public engine::Component {
public:
    // Creates the source object at position, plays the clip once and removes the object after it.
    static engine::GameObject* PlayClipAt(const engine::Asset& clip, const engine::Vec3& position, float volume,
                                          float spatialBlend, float pitch, float minDistance, float maxDistance);

private:
    engine::Routine RemoveAfter(double seconds);
};

void RegisterClipPlayer(engine::Registry& r);

}  // namespace kit
