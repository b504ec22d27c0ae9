/*
 * Works out how many screen pixels one canvas unit takes, and registers the canvas fields by the
 * names scene data uses. ScaleFactor keeps no state: it reads the reference size and match
 * settings on each call, so a changed field counts at the next layout. RectTransform multiplies
 * offsets by the result and also divides by it.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Registry.h"

namespace engine {

float Canvas::ScaleFactor(Vec2 screenSize) const {
    // Guards the divisions below; a single zero or negative side is enough to turn scaling off.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (screenSize.x <= 0 || screenSize.y <= 0) return 1;
    const float byWidth = screenSize.x / referenceResolution.x, byHeight = screenSize.y / referenceResolution.y;
    if (screenMatchMode == "expand") return std::min(byWidth, byHeight);
    if (screenMatchMode == "shrink") return std::max(byWidth, byHeight);
    // Any mode string other than the two above lands here, misspelt ones too.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(screenSize.x / referenceResolution.x);
    const float logH = std::log2(screenSize.y / referenceResolution.y);
    // Blending logarithms lets opposite ratios cancel: 2560 x 360 against 1280 x 720 gives logs 1
    // and -1, so match 0.5 yields 1, where averaging 2 and 0.5 would give 1.25.
    return std::exp2(logW + (logH - logW) * match);
}

void RegisterCanvas(Registry& r) {
    r.Add<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder,
               "canvases draw in ascending order; higher ones lie on top and get clicks first")
        .Field("overrideSorting", &Canvas::overrideSorting,
               "inside another canvas: drawn by its own sortingOrder rather than in its place")
        .Field("coversBelow", &Canvas::coversBelow,
               "a panel that takes the screen: canvases sorted below it, but for those it sits in, are not drawn while it shows")
        .Field("referenceResolution", &Canvas::referenceResolution,
               "screen size the layout was made for, pixels; 0 by 0 draws at 1 pixel per unit")
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight,
               "scaling against referenceResolution: 0 follows the width, 1 the height, between a blend")
        .Field("screenMatchMode", &Canvas::screenMatchMode,
               "\"match\" scales by matchWidthOrHeight; \"expand\" by the smaller ratio, so the reference area always fits; \"shrink\" by the larger")
        .Field("clickSound", &Canvas::clickSound,
               "clip every button below this canvas plays when pressed (none: silent buttons)")
        .Field("clickVolume", &Canvas::clickVolume, "level 0..1 of the click sound");
}

}  // namespace engine
