#include "platform/engine/ui/RectTransform.h"

#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Screen.h"

namespace engine {

Canvas* CanvasOf(const GameObject& object) {
    Canvas* outer = nullptr;
    // The walk goes on after a match, so the last canvas found, the outermost, wins.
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

// The anchor box of a rectangle inside its parent's rectangle.
void AnchorBox(const RectTransform& rt, const UiRect& parent, Vec2& lo, Vec2& hi) {
    lo = {parent.x + rt.anchorMin.x * parent.width, parent.y + rt.anchorMin.y * parent.height};
    hi = {parent.x + rt.anchorMax.x * parent.width, parent.y + rt.anchorMax.y * parent.height};
}

// A rectangle laid out in its parent's, with the root canvas's scale.
UiRect PlaceIn(const RectTransform& rt, const UiRect& parent, float scale) {
    Vec2 lo, hi;
    AnchorBox(rt, parent, lo, hi);
    const Vec2 size = (hi - lo) + rt.sizeDelta * scale;
    const Vec2 pivotAt = lo + (hi - lo) * rt.pivot + rt.anchoredPosition * scale;
    const Vec2 corner = pivotAt - size * rt.pivot;
    return {corner.x, corner.y, size.x, size.y};
}

UiPlacer& Placer() {
    static UiPlacer placer;
    return placer;
}

// The outermost canvas over an object: its object is the screen, and its scale holds for every
// rectangle under it.
struct RootCanvas {
    const GameObject* object = nullptr;
    float scale = 1;
};

RootCanvas RootOf(const GameObject& object, Vec2 screenSize) {
    RootCanvas root;
    const Canvas* outer = nullptr;
    for (const GameObject* g = &object; g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>()) {
            outer = c;
            root.object = g;
        }
    if (outer) root.scale = outer->ScaleFactor(screenSize);
    return root;
}

// The object's rectangle, its parents' laid out on the way down from the root canvas (a marker on
// every soldier places itself each frame: the root is found once, not at every level). A placement
// the front end has for an object stands for its own rectangle.
UiRect LayoutUnder(const GameObject& object, const RootCanvas& root, Vec2 screenSize, bool ownPlacement = true) {
    if (UiPlacement p; ownPlacement && PlacementOf(object, screenSize, p)) return p.rect;
    if (&object == root.object) return ScreenBox(screenSize);
    const UiRect parent = object.parent() ? LayoutUnder(*object.parent(), root, screenSize) : ScreenBox(screenSize);
    const RectTransform* rt = object.GetComponent<RectTransform>();
    return rt ? PlaceIn(*rt, parent, root.scale) : parent;
}

UiRect ParentRect(const GameObject& object, Vec2 screenSize) {
    return object.parent() ? LayoutRect(*object.parent(), screenSize) : ScreenBox(screenSize);
}

}  // namespace

void SetUiPlacer(UiPlacer placer) { Placer() = std::move(placer); }

UiRect SceneLayoutRect(const GameObject& object, Vec2 screenSize) {
    return LayoutUnder(object, RootOf(object, screenSize), screenSize, /*ownPlacement=*/false);
}

bool PlacementOf(const GameObject& object, Vec2 screenSize, UiPlacement& out) {
    const UiPlacer& placer = Placer();
    return placer && placer(object, screenSize, out);
}

// The root canvas is the screen, whatever its own rectangle says.
UiRect LayoutRect(const GameObject& object, Vec2 screenSize) {
    return LayoutUnder(object, RootOf(object, screenSize), screenSize);
}

UiRect LayoutRect(const GameObject& object) { return LayoutRect(object, Screen::size()); }

UiRect RectTransform::ScreenRect() const { return LayoutRect(gameObject()); }
UiRect RectTransform::ScreenRect(Vec2 screenSize) const { return LayoutRect(gameObject(), screenSize); }

Vec2 RectTransform::ScreenPosition() const {
    const UiRect r = ScreenRect();
    return r.min() + Vec2(r.width, r.height) * pivot;
}

bool RectTransform::LevelsValid() const {
    for (const Level& l : levels_)
        if (l.hasRect && (!l.rect || l.rect->pendingDestroy())) return false;
    return true;
}

// The same rectangle LayoutUnder gives the parent, in the same steps: the nearest placement the
// front end has (the root's included) or the screen at the root, then each rectangle below it.
UiRect RectTransform::ParentUnderRoot(Vec2 screen, float scale) const {
    const size_t top = levels_.size() - 1;  // the root canvas's object
    size_t from = levels_.size();
    UiRect rect;
    if (const UiPlacer& placer = Placer())
        for (size_t i = 0; i <= top; ++i)
            if (UiPlacement p; placer(*levels_[i].object, screen, p)) {
                rect = p.rect;
                from = i;
                break;
            }
    if (from == levels_.size()) {
        rect = ScreenBox(screen);
        from = top;
    }
    while (from-- > 0)
        if (const RectTransform* rt = levels_[from].rect.get()) rect = PlaceIn(*rt, rect, scale);
    return rect;
}

RectTransform::Fields RectTransform::FieldsOf(const RectTransform& rt) {
    return {rt.anchorMin.x, rt.anchorMin.y, rt.anchorMax.x, rt.anchorMax.y, rt.pivot.x,
            rt.pivot.y, rt.sizeDelta.x, rt.sizeDelta.y, rt.anchoredPosition.x, rt.anchoredPosition.y};
}

namespace {
// Bit for bit: a field gone from 0 to -0 (or to NaN) lays out afresh.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

bool RectTransform::LaidStill(Vec2 screen, const Canvas& canvas) const {
    if (!laid_.valid || !SameBits(laid_.screen, screen) || !SameBits(laid_.reference, canvas.referenceResolution) ||
        !SameBits(laid_.match, canvas.matchWidthOrHeight) || laid_.mode != canvas.screenMatchMode)
        return false;
    size_t k = 0;
    for (const Level& l : levels_)
        if (const RectTransform* rt = l.rect.get())
            if (k >= laid_.rects.size() || !SameBits(laid_.rects[k++], FieldsOf(*rt))) return false;
    return k == laid_.rects.size();
}

void RectTransform::KeepLaid(Vec2 screen, const Canvas& canvas, float scale, const UiRect& parent) {
    laid_.valid = true;
    laid_.screen = screen;
    laid_.reference = canvas.referenceResolution;
    laid_.match = canvas.matchWidthOrHeight;
    laid_.mode = canvas.screenMatchMode;
    laid_.rects.clear();
    for (const Level& l : levels_)
        if (const RectTransform* rt = l.rect.get()) laid_.rects.push_back(FieldsOf(*rt));
    laid_.scale = scale;
    laid_.parent = parent;
}

void RectTransform::SetScreenPosition(Vec2 screenPoint) {
    const Vec2 screen = Screen::size();
    const GameObject& me = gameObject();
    RootCanvas root;
    const bool cached = Engine::HasCurrent() && Engine::Current().hierarchyVersion() == rootVersion_ &&
                        (!rootObject_ || rootCanvas_) && LevelsValid();
    // The same parent rectangle and scale as last time when nothing they come from has changed.
    const Canvas* canvas = cached ? rootCanvas_.get() : nullptr;
    const bool placed = static_cast<bool>(Placer());
    if (canvas && !placed && rootObject_ != &me && LaidStill(screen, *canvas)) {
        Vec2 lo, hi;
        AnchorBox(*this, laid_.parent, lo, hi);
        const Vec2 anchorPivot = lo + (hi - lo) * pivot;
        anchoredPosition = (screenPoint - anchorPivot) / laid_.scale;
        return;
    }
    if (cached) {
        root.object = rootObject_;
        if (canvas) root.scale = canvas->ScaleFactor(screen);
    } else {
        laid_.valid = false;
        root = RootOf(me, screen);
        rootObject_ = root.object;
        rootCanvas_ = root.object ? root.object->GetComponent<Canvas>() : nullptr;
        levels_.clear();
        if (root.object && root.object != &me)
            for (const GameObject* g = me.parent(); g; g = g->parent()) {
                if (g == root.object) {
                    levels_.push_back({g, nullptr, false});
                    break;
                }
                RectTransform* rt = g->GetComponent<RectTransform>();
                levels_.push_back({g, rt, rt != nullptr});
            }
        rootVersion_ = Engine::HasCurrent() ? Engine::Current().hierarchyVersion() : ~std::uint64_t{0};
    }
    // Under the root canvas the parent shares it; the root itself sits in whatever is above it.
    const bool under = root.object && root.object != &me;
    const UiRect parent = under ? ParentUnderRoot(screen, root.scale) : ParentRect(me, screen);
    if (canvas && under && !placed) KeepLaid(screen, *canvas, root.scale, parent);
    Vec2 lo, hi;
    AnchorBox(*this, parent, lo, hi);
    const Vec2 anchorPivot = lo + (hi - lo) * pivot;
    anchoredPosition = (screenPoint - anchorPivot) / root.scale;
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
