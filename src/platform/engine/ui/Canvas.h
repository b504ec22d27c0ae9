#pragma once
// A screen-space canvas: the root of a tree of UI objects, covering the whole screen and drawn over
// the world. Canvases draw in ascending sortingOrder (ties in scene order); inside a canvas, objects
// draw in scene order (depth first, parents before children), so later objects sit on top.
//
// Scale rule. Without a reference resolution (0 x 0) UI units are screen pixels. With one (for
// example 1280 x 720) the canvas scales with the screen: the factor is
//     2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so matchWidthOrHeight 0 follows the width, 1 the height, and 0.5 (the default) a balance of both.
// On a screen of the reference size the factor is 1. With screenMatchMode "expand" the factor is the
// smaller of the two ratios instead (the shorter side, measured against the reference), so the whole
// reference area fits on any screen shape, 4:3 and 21:9 alike; "shrink" takes the larger one.
//
// A canvas inside another canvas is laid out as a plain UI object of the outer one and draws in the
// outer canvas's order; only the outermost canvas covers the screen and sets the scale.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"

namespace engine {

class Registry;

class Canvas : public Component {
public:
    int sortingOrder = 0;
    // A canvas inside another canvas that is drawn (and hit first) by its own sortingOrder, above or
    // below the other canvases, instead of in its place within the outer one. Layout and scale stay
    // the outer canvas's.
    bool overrideSorting = false;
    // A panel that takes the screen (the pause and win panels): while it shows, the canvases sorted
    // below it are not drawn and take no clicks, but for the ones it sits in, which show dimmed under
    // its backing. The level's own overlays (mission texts, the objective marker, a cutscene's bars)
    // would otherwise read through it in the middle of its rows.
    bool coversBelow = false;
    Vec2 referenceResolution{0, 0};
    float matchWidthOrHeight = 0.5f;
    std::string screenMatchMode = "match";  // "match" (by matchWidthOrHeight), "expand" or "shrink"
    // The click every button below this canvas makes when pressed (none: silent buttons).
    Asset clickSound;
    float clickVolume = 0.8f;

    float ScaleFactor(Vec2 screenSize) const;
};

void RegisterCanvas(Registry& r);

}  // namespace engine
