/*
 * Puts a shared material on its object's renderer and sets the texture offset from the clock. The
 * offset is worked out from total time, not added up, so frame rate does not change the speed: at
 * 10 s a ScrollX of 0.5 gives 5.
 */
#include "world/ScrollNew.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/MeshRenderer.h"

namespace game {

void ScrollNew::Update() {
    if (AnimateMat.empty()) return;
    if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>()) renderer->material = AnimateMat;
    const float t = static_cast<float>(engine::Time::time());
    engine::Materials::Get(AnimateMat).mainTextureOffset = engine::Vec2(t * ScrollX, t * ScrollY);
}

void RegisterScrollNew(engine::Registry& r) {
    r.Add<ScrollNew>("ScrollNew")
        .Field("ScrollX", &ScrollNew::ScrollX, "texture units a second across")
        .Field("ScrollY", &ScrollNew::ScrollY, "texture units a second up")
        .Field("AnimateMat", &ScrollNew::AnimateMat, "the material whose texture scrolls");
}

}  // namespace game
