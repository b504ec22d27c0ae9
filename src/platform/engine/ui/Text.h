#pragma once
// A line or block of text on a canvas. The drawer renders `text` with `color` tinted by
// `materialColor` (the game resets a readout's material colour to white), at `fontSize` pixels
// (scaled with the canvas), placed in the object's rectangle by `alignment`.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Registry;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class Text : public Component {
public:
    std::string text;
    Color color{0.2f, 0.2f, 0.2f, 1};
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color materialColor = kWhite;
    // Whether the text catches clicks (and so shields what lies beneath it).
    bool raycastTarget = true;
};

void RegisterText(Registry& r);

}  // namespace engine
