/*
 * Computes which part of an image's rectangle is shown and registers the image for scene data. The
 * fill level passes through SetFillAmount both from code and from loading, and FilledPart then
 * cuts the rectangle by it without checking the range again. Writing fillAmount directly skips
 * that clamp.
 */
#include "platform/engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

// NaN needs its own test, because std::clamp compares with less-than and would hand NaN back
// unchanged.
void Image::SetFillAmount(float amount) {
    // A bar driven by hit points can be handed NaN or values past full; keep the picture sane.
    fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

UiRect Image::FilledPart(const UiRect& rect) const {
    if (type != Type::Filled) return rect;
    UiRect part = rect;
    if (fillMethod == FillMethod::Horizontal) {
        part.width = rect.width * fillAmount;
        // Filling from the right moves the left edge so the right one stays put: x 100, width 200
        // and fill 0.25 give width 50 at x 250. Any origin other than 1 counts as 0.
        if (fillOrigin == 1) part.x = rect.x + rect.width - part.width;
    } else {
        part.height = rect.height * fillAmount;
        // y grows upwards, so without this shift the part rests on the bottom edge.
        if (fillOrigin == 1) part.y = rect.y + rect.height - part.height;
    }
    return part;
}

void RegisterImage(Registry& r) {
    r.Add<Image>("Image")
        .Field("sprite", &Image::sprite, "the picture, as \"sprite:NAME\"; none draws a plain rectangle of the colour")
        .Field("overrideSprite", &Image::overrideSprite,
            "sprite drawn instead of sprite while set (a toggled button's other state)")
        .Field("color", &Image::color, "tint multiplied into the sprite, r g b a in 0..1; alpha 0 hides it")
        .Enum("imageType", &Image::type, {{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}},
              "Simple draws the whole sprite, Filled only fillAmount of it")
        .Enum("fillMethod", &Image::fillMethod,
              {{"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical}},
              "direction a filled image fills: Horizontal or Vertical")
        .Field("fillOrigin", &Image::fillOrigin, "side a filled image fills from: 0 left or bottom, 1 right or top")
        .Field(
            "fillAmount", "float",
            [](Image& img, const Json& j) {
                if (!j.is_number()) throw FieldError("expected a number in 0..1");
                // Goes through the setter so that loaded data is clamped too: 1.7 in a scene is
                // stored as 1.
                img.SetFillAmount(j.get<float>());
            },
            [](const Image& img) { return Json(img.fillAmount); },
            "share of the image drawn when filled, 0..1 (a health bar's level)")
        .Field("raycastTarget", &Image::raycastTarget, "the image catches clicks and so shields what lies beneath it")
        .Field("preserveAspect", &Image::preserveAspect, "draw the sprite at its own shape, centred")
        .Field("letterbox", &Image::letterbox, "with preserveAspect: fill the rest of the rectangle in the colour");
}

}  // namespace engine
