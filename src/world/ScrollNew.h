#pragma once
// A scrolling texture (a conveyor belt, running water): gives the renderer on its object the material
// AnimateMat and moves that material's texture by (ScrollX, ScrollY) texture units per second of game
// time since the game started, so it stops while the game is paused. The material is shared: every
// renderer that uses it scrolls with it.
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace game {

class ScrollNew : public engine::Component {
public:
    float ScrollX = 0;
    float ScrollY = 0;
    engine::Asset AnimateMat;

    void Update() override;
};

void RegisterScrollNew(engine::Registry& r);

}  // namespace game
