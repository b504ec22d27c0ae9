/*
 * Moves the whole scene back by this object's position once that lies beyond threshold from the
 * origin.
 */
#include "platform/kit/OriginShifter.h"

#include "platform/engine/Engine.h"

namespace kit {

void OriginShifter::LateUpdate() {
    const engine::Vec3 p = transform().position();
    if (glm::length(p) <= threshold) return;
    engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    // p is a copy taken before the loop, so moving this object's own root does not change it. At
    // (2100, 0, 0), a root at x 2150 ends at 50.
    for (size_t i = 0; i < scene->rootCount(); ++i) {
        engine::Transform& t = scene->root(i)->transform();
        t.SetLocalPosition(t.localPosition() - p);
    }
    ++shiftCount_;
}

void RegisterOriginShifter(engine::Registry& r) {
    r.Add<OriginShifter>("OriginShifter")
        .Field("threshold", &OriginShifter::threshold,
               "how far the player may walk from the origin before the world moves back, units");
}

}  // namespace kit
