#pragma once
// A cutscene takes the screen: while its object shows, the gameplay HUD is not drawn (and takes no
// clicks), so the letterbox, its caption and the cutscene's own camera (a child of the cutscene with a
// camera drawn above the player's) are all the player sees. hudSeconds > 0 gives the HUD back after
// that many seconds of game time, for a long opening the player already plays through. The player's
// first-person hands and gun (Hands) are held back with the HUD: they would float in the cutscene
// camera's view, where the player is not.
#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class Canvas;
class GameObject;
class MeshRenderer;
}

namespace game {

class CutsceneView : public engine::Component {
public:
    std::vector<engine::Ref<engine::Canvas>> Huds;  // the gameplay HUD's canvases (readouts, objective arrow)
    std::vector<engine::Ref<engine::GameObject>> Hands;  // the first-person view model: its shapes are not drawn
    float hudSeconds = 0;  // 0: hidden for as long as the cutscene shows

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Hold(bool hold);
    float elapsed_ = 0;
    bool holding_ = false;
    // The shapes this view switched off, by the view model they belong to.
    std::map<const engine::GameObject*, std::vector<engine::Ref<engine::MeshRenderer>>> hiddenHands_;
};

void RegisterCutsceneView(engine::Registry& r);

}  // namespace game
