#include "platform/engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    // A bar driven by hit points can be handed NaN or values past full; keep the picture sane.
    fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

UiRect Image::FilledPart(const UiRect& rect) const {
    if (type != Type::Filled) return rect;
    UiRect part = rect;
    if (fillMethod == FillMethod::Horizontal) {
        part.width = rect.width * fillAmount;
        if (fillOrigin == 1) part.x = rect.x + rect.width - part.width;
    } else {
        part.height = rect.height * fillAmount;
        if (fillOrigin == 1) part.y = rect.y + rect.height - part.height;
    }
    return part;
}

void RegisterImage(Registry& r) {
    r.Add<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("color", &Image::color)
        .Enum("imageType", &Image::type, {{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}})
        .Enum("fillMethod", &Image::fillMethod,
              {{"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical}})
        .Field("fillOrigin", &Image::fillOrigin)
        .Field(
            "fillAmount", "float",
            [](Image& img, const Json& j) {
                if (!j.is_number()) throw FieldError("expected a number in 0..1");
                img.SetFillAmount(j.get<float>());
            },
            [](const Image& img) { return Json(img.fillAmount); })
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("preserveAspect", &Image::preserveAspect, "draw the sprite at its own shape, centred")
        .Field("letterbox", &Image::letterbox, "with preserveAspect: fill the rest of the rectangle in the colour");
}

}  // namespace engine
