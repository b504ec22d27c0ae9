#include "platform/engine/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Screen.h"

namespace engine {

Canvas* CanvasOf(const GameObject& object) {
    Canvas* outer = nullptr;
    for (const GameObject* g = &object; g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>()) outer = c;
    return outer;
}

float CanvasScale(const GameObject& object, Vec2 screenSize) {
    const Canvas* c = CanvasOf(object);
    return c ? c->ScaleFactor(screenSize) : 1.0f;
}

namespace {

UiRect ScreenBox(Vec2 screenSize) { return {0, 0, screenSize.x, screenSize.y}; }

UiRect ParentRect(const GameObject& object, Vec2 screenSize) {
    return object.parent() ? LayoutRect(*object.parent(), screenSize) : ScreenBox(screenSize);
}

// The anchor box of a rectangle inside its parent's rectangle.
void AnchorBox(const RectTransform& rt, const UiRect& parent, Vec2& lo, Vec2& hi) {
    lo = {parent.x + rt.anchorMin.x * parent.width, parent.y + rt.anchorMin.y * parent.height};
    hi = {parent.x + rt.anchorMax.x * parent.width, parent.y + rt.anchorMax.y * parent.height};
}

}  // namespace

namespace {
UiPlacer& Placer() {
    static UiPlacer placer;
    return placer;
}

UiRect OwnRect(const GameObject& object, Vec2 screenSize);
}  // namespace

void SetUiPlacer(UiPlacer placer) { Placer() = std::move(placer); }

bool PlacementOf(const GameObject& object, Vec2 screenSize, UiPlacement& out) {
    const UiPlacer& placer = Placer();
    return placer && placer(object, screenSize, out);
}

UiRect LayoutRect(const GameObject& object, Vec2 screenSize) {
    if (UiPlacement p; PlacementOf(object, screenSize, p)) return p.rect;
    return OwnRect(object, screenSize);
}

namespace {
UiRect OwnRect(const GameObject& object, Vec2 screenSize) {
    // The root canvas is the screen, whatever its own rectangle says.
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && CanvasOf(object) == canvas)
        return ScreenBox(screenSize);
    const UiRect parent = ParentRect(object, screenSize);
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt) return parent;
    const float scale = CanvasScale(object, screenSize);
    Vec2 lo, hi;
    AnchorBox(*rt, parent, lo, hi);
    const Vec2 size = (hi - lo) + rt->sizeDelta * scale;
    const Vec2 pivotAt = lo + (hi - lo) * rt->pivot + rt->anchoredPosition * scale;
    const Vec2 corner = pivotAt - size * rt->pivot;
    return {corner.x, corner.y, size.x, size.y};
}
}  // namespace

UiRect LayoutRect(const GameObject& object) { return LayoutRect(object, Screen::size()); }

UiRect RectTransform::ScreenRect() const { return LayoutRect(gameObject()); }
UiRect RectTransform::ScreenRect(Vec2 screenSize) const { return LayoutRect(gameObject(), screenSize); }

Vec2 RectTransform::ScreenPosition() const {
    const UiRect r = ScreenRect();
    return r.min() + Vec2(r.width, r.height) * pivot;
}

void RectTransform::SetScreenPosition(Vec2 screenPoint) {
    const Vec2 screen = Screen::size();
    const UiRect parent = ParentRect(gameObject(), screen);
    Vec2 lo, hi;
    AnchorBox(*this, parent, lo, hi);
    const Vec2 anchorPivot = lo + (hi - lo) * pivot;
    const float scale = CanvasScale(gameObject(), screen);
    anchoredPosition = (screenPoint - anchorPivot) / scale;
}

void RegisterRectTransform(Registry& r) {
    r.Add<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin,
               "lower left anchor as a share of the parent's rectangle, 0..1 each")
        .Field("anchorMax", &RectTransform::anchorMax,
               "upper right anchor as a share of the parent's rectangle, 0..1 each")
        .Field("pivot", &RectTransform::pivot,
               "the point of the rectangle that sits at its position, 0..1 each (0.5 0.5 the centre)")
        .Field("sizeDelta", &RectTransform::sizeDelta,
               "size beyond the anchors' span, canvas units; with equal anchors the width and height")
        .Field("anchoredPosition", &RectTransform::anchoredPosition,
               "offset of the pivot from the anchors, canvas units");
}

}  // namespace engine
