#pragma once
// A model shown turning inside a user-interface element: the armory's preview of the selected weapon.
// It sits beside the element's Image, which draws the backdrop; the desktop draws the model over it,
// fitted to the rectangle, turning `spinSpeed` degrees a second about the vertical (real time, so it
// turns in a paused menu too), tilted by `pitch` degrees towards the viewer.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace engine {

class ModelView : public Component {
public:
    Asset model;
    std::string node;  // empty: the whole model
    float spinSpeed = 45;
    float pitch = 15;
};

void RegisterModelView(Registry& r);

}  // namespace engine
