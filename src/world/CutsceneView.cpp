#include "world/CutsceneView.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"

namespace game {

namespace {
// The cutscenes holding the HUD back now: two may overlap, and the HUD comes back with the last. The
// list is the engine's, and ends with it.
std::vector<CutsceneView*>& Holders() { return engine::Engine::Current().Live<CutsceneView>(); }
}  // namespace

void CutsceneView::Hold(bool hold) {
    if (hold == holding_) return;
    holding_ = hold;
    auto& holders = Holders();
    if (hold) holders.push_back(this);
    else std::erase(holders, this);
    for (const auto& hud : Huds) {
        engine::Canvas* canvas = hud.get();
        if (!canvas) continue;
        const bool held = std::any_of(holders.begin(), holders.end(), [&](const CutsceneView* v) {
            return std::any_of(v->Huds.begin(), v->Huds.end(), [&](const auto& h) { return h.get() == canvas; });
        });
        canvas->SetEnabled(!held);
    }
}

void CutsceneView::OnEnable() {
    elapsed_ = 0;
    Hold(true);
}

void CutsceneView::Update() {
    if (!holding_ || hudSeconds <= 0) return;
    elapsed_ += static_cast<float>(engine::Time::deltaTime());
    if (elapsed_ >= hudSeconds) Hold(false);
}

void CutsceneView::OnDisable() { Hold(false); }

void CutsceneView::OnDestroy() { Hold(false); }

void RegisterCutsceneView(engine::Registry& r) {
    r.Add<CutsceneView>("CutsceneView")
        .Field("Huds", &CutsceneView::Huds, "the gameplay HUD's canvases, not drawn while the cutscene shows")
        .Field("hudSeconds", &CutsceneView::hudSeconds, "seconds after which the HUD comes back; 0: not before the end");
}

}  // namespace game
