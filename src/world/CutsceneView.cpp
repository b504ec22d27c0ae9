#include "world/CutsceneView.h"

#include <algorithm>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/ui/Canvas.h"

namespace game {

namespace {
// The cutscenes holding the HUD back now: two may overlap, and the HUD comes back with the last.
std::vector<const CutsceneView*>& Holders() {
    static std::vector<const CutsceneView*> holders;
    return holders;
}

// The shapes of a view model that a cutscene switched off, to switch back on when the last cutscene
// holding it ends (only those: one the game had off stays off).
std::map<const engine::GameObject*, std::vector<engine::Ref<engine::MeshRenderer>>>& HiddenHands() {
    static std::map<const engine::GameObject*, std::vector<engine::Ref<engine::MeshRenderer>>> hidden;
    return hidden;
}

void ShowHands(engine::GameObject& hands, bool show) {
    auto& hidden = HiddenHands();
    const auto at = hidden.find(&hands);
    if (show) {
        if (at == hidden.end()) return;
        for (const auto& shape : at->second)
            if (engine::MeshRenderer* r = shape.get()) r->SetEnabled(true);
        hidden.erase(at);
        return;
    }
    if (at != hidden.end()) return;
    std::vector<engine::MeshRenderer*> shapes;
    hands.GetComponentsInChildren<engine::MeshRenderer>(shapes, true);
    auto& off = hidden[&hands];
    for (engine::MeshRenderer* r : shapes)
        if (r->enabled()) {
            r->SetEnabled(false);
            off.emplace_back(r);
        }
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
        const bool held = std::any_of(holders.begin(), holders.end(), [&](const CutsceneView* v) {
            return std::any_of(v->Hands.begin(), v->Hands.end(), [&](const auto& h) { return h.get() == hands; });
        });
        ShowHands(*hands, !held);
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
