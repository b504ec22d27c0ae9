#pragma once
// Rectangles of user-interface objects.
//
// Every UI object carries a RectTransform (scene data writes it as the object's "rect" key). Its
// rectangle is placed inside the parent's rectangle the way a designer lays out a canvas:
//   - anchorMin / anchorMax: corners of the anchor box as fractions of the parent rectangle
//     ((0,0) bottom-left, (1,1) top-right); equal anchors pin a point, different ones stretch;
//   - sizeDelta: size added to the anchor box (so with equal anchors it is the size itself);
//   - pivot: the point of the rectangle, as fractions of its own size, that anchoredPosition places;
//   - anchoredPosition: offset of the pivot from the anchor box's pivot point.
// A canvas at the root covers the whole screen. An object without a RectTransform takes its parent's
// rectangle. Rotation and scale of the object's Transform are not part of layout; the drawer applies
// its Transform's turn on the screen (the z rotation, or the turn of its up direction as seen from the
// front) about the pivot.
//
// Units: with a canvas reference resolution, sizeDelta and anchoredPosition are in reference pixels
// and scaled by the canvas's scale factor (see Canvas.h); otherwise they are screen pixels.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {

class Registry;

class GameObject;
class Canvas;

// A rectangle in screen pixels, bottom-left origin (see Screen.h).
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included at the bottom-left, excluded at the top-right, so neighbours never both claim a
    // point. An empty or negative rectangle contains nothing.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    // The rectangle in screen pixels for the current Screen size, or for a given one.
    UiRect ScreenRect() const;
    UiRect ScreenRect(Vec2 screenSize) const;
    // The pivot's position in screen pixels.
    Vec2 ScreenPosition() const;
    // Moves the rectangle so that its pivot lands on a screen point (markers that follow the world).
    void SetScreenPosition(Vec2 screenPoint);

private:
    // One object between it and its root canvas, nearest first, with the rectangle it carries (a
    // marker on every soldier lays its parents out every frame; they seldom gain or lose one).
    struct Level {
        const GameObject* object = nullptr;
        Ref<RectTransform> rect;
        bool hasRect = false;
    };
    // The parent's rectangle as the layout walk gives it, from the cached levels; scale is the root
    // canvas's.
    UiRect ParentUnderRoot(Vec2 screen, float scale) const;
    bool LevelsValid() const;

    // The five fields that lay a rectangle out in its parent's, as they stand.
    using Fields = std::array<float, 10>;
    // The parent's rectangle and the root canvas's scale SetScreenPosition last worked out, and all
    // they were worked out from (the screen, the canvas's scaling, each level's rectangle): a marker
    // is placed every frame under a layout that seldom changes. Never used while the front end places
    // things.
    struct Laid {
        bool valid = false;
        Vec2 screen{0, 0};
        Vec2 reference{0, 0};
        float match = 0;
        std::string mode;
        std::vector<Fields> rects;
        float scale = 1;
        UiRect parent;
    };
    static Fields FieldsOf(const RectTransform& rt);
    bool LaidStill(Vec2 screen, const Canvas& canvas) const;
    void KeepLaid(Vec2 screen, const Canvas& canvas, float scale, const UiRect& parent);

    // The outermost canvas above it that SetScreenPosition found (a marker moves every frame, its
    // canvas seldom changes), the objects up to it, and the hierarchy's version when it looked.
    Ref<Canvas> rootCanvas_;
    const GameObject* rootObject_ = nullptr;
    std::vector<Level> levels_;
    Laid laid_;
    std::uint64_t rootVersion_ = ~std::uint64_t{0};
};

// The rectangle of any object in screen pixels: its RectTransform laid out in its parents', up to the
// canvas (or the screen for an object with no canvas above it).
UiRect LayoutRect(const GameObject& object, Vec2 screenSize);
UiRect LayoutRect(const GameObject& object);  // for the current Screen size

// A front end's own placement of some interface objects (the player's layout of the on-screen
// controls): the rectangle an object takes instead of the one its RectTransform gives, and how
// opaque it and its children are drawn. Drawing, clicks and touches all follow it; the scene's data is
// untouched. Headless runs set none.
struct UiPlacement {
    UiRect rect;
    float opacity = 1;
};
using UiPlacer = std::function<bool(const GameObject& object, Vec2 screenSize, UiPlacement& out)>;
// The rectangle the scene's own RectTransforms give, placed parents included but the object's own
// placement left out (what a placer scales or moves from).
UiRect SceneLayoutRect(const GameObject& object, Vec2 screenSize);
// One placer for the process (the front end's); an empty one turns placement off.
void SetUiPlacer(UiPlacer placer);
// The placement of an object when the placer has one for it.
bool PlacementOf(const GameObject& object, Vec2 screenSize, UiPlacement& out);

// The canvas an object draws on: the outermost Canvas on it or an ancestor; null when none.
Canvas* CanvasOf(const GameObject& object);
// The pixel scale of an object's canvas for a screen size (1 without a canvas or reference size).
float CanvasScale(const GameObject& object, Vec2 screenSize);

void RegisterRectTransform(Registry& r);

}  // namespace engine
