#include "world/CutsceneView.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/ui/Canvas.h"

namespace game {

namespace {
// The cutscenes holding the HUD back now: two may overlap, and the HUD comes back with the last. The
// list is the engine's, and ends with it.
std::vector<CutsceneView*>& Holders() { return engine::Engine::Current().Live<CutsceneView>(); }

bool Lists(const CutsceneView& v, const engine::GameObject* hands) {
    return std::any_of(v.Hands.begin(), v.Hands.end(), [&](const auto& h) { return h.get() == hands; });
}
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
    for (const auto& hand : Hands) {
        engine::GameObject* hands = hand.get();
        if (!hands) continue;
        // The view that switched the shapes off keeps the list, to switch back on only those (one the
        // game had off stays off); a cutscene that ends while another still holds hands it over.
        CutsceneView* keeper = nullptr;
        for (CutsceneView* v : holders)
            if (v != this && v->hiddenHands_.contains(hands)) keeper = v;
        auto mine = hiddenHands_.find(hands);
        if (hold) {
            if (keeper || mine != hiddenHands_.end()) continue;
            std::vector<engine::MeshRenderer*> shapes;
            hands->GetComponentsInChildren<engine::MeshRenderer>(shapes, true);
            auto& off = hiddenHands_[hands];
            for (engine::MeshRenderer* r : shapes)
                if (r->enabled()) {
                    r->SetEnabled(false);
                    off.emplace_back(r);
                }
            continue;
        }
        if (mine == hiddenHands_.end()) continue;
        CutsceneView* heir = nullptr;
        for (CutsceneView* v : holders)
            if (Lists(*v, hands)) heir = v;
        if (heir) heir->hiddenHands_[hands] = std::move(mine->second);
        else
            for (const auto& shape : mine->second)
                if (engine::MeshRenderer* r = shape.get()) r->SetEnabled(true);
        hiddenHands_.erase(mine);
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
        .Field("Hands", &CutsceneView::Hands, "the player's first-person hands and gun, not drawn while the HUD is held back")
        .Field("hudSeconds", &CutsceneView::hudSeconds, "seconds after which the HUD comes back; 0: not before the end");
}

}  // namespace game
