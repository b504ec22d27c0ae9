#pragma once
// A picture on a canvas: a sprite (by asset name, "sprite:aim") tinted by `color` and stretched over
// the object's rectangle. An override sprite, when set, is shown instead of the sprite. A Filled image
// shows only the `fillAmount` part of its rectangle (a health bar), from the left for Horizontal and
// from the bottom for Vertical (fillOrigin 1 starts from the other side). The image shows while its
// component is enabled and its object active. No sprite draws a plain rectangle of the colour.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

class Image : public Component {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    Asset sprite;
    Asset overrideSprite;
    Color color = kWhite;
    Type type = Type::Simple;  // scene data: "imageType" ("type" names the component)
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    // Kept in 0..1: SetFillAmount clamps, and scene data outside the range is clamped on load.
    float fillAmount = 1;
    // Whether the image catches clicks (and so shields what lies beneath it).
    bool raycastTarget = true;
    // Draw the sprite at its own shape, as large as fits and centred (a round scope stays round on
    // any screen); with letterbox the rest of the rectangle is filled in the image's colour.
    bool preserveAspect = false;
    bool letterbox = false;

    void SetFillAmount(float amount);
    // The sprite that shows: the override sprite when set, else the sprite.
    const Asset& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
    // The part of a rectangle the image fills (the whole rectangle for Simple images).
    UiRect FilledPart(const UiRect& rect) const;
};

void RegisterImage(Registry& r);

}  // namespace engine
