#pragma once
// Finding UI elements under a screen point, and the draw order the desktop follows.
#include <functional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class Text;

// One visible element, in draw order (back to front).
struct UiElement {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    UiRect rect;
    float scale = 1;             // the canvas's pixel scale (font sizes grow with it)
    Image* image = nullptr;      // enabled image on the object, if any
    Text* text = nullptr;        // enabled text on the object, if any
    float opacity = 1;           // the front end's placement of it or a parent fades it by this
};

// Whole subtrees a front end leaves out of drawing and clicking (on-screen controls while the
// player uses keys, mouse or a controller). The scene itself is untouched.
using UiHidden = std::function<bool(const GameObject&)>;

class UiEvents {
public:
    // Every object with an enabled Image or Text on an enabled canvas of a loaded scene, active in the
    // hierarchy, back to front: canvases by sortingOrder (ties in scene order), then scene order.
    static std::vector<UiElement> DrawList(Vec2 screenSize, const UiHidden& hidden = {});
    static std::vector<UiElement> DrawList();

    // The button under a screen point: the topmost element that catches clicks (an image or text with
    // raycastTarget, or a live button with a rectangle but nothing drawn on it) decides, and the click goes to the first Button on it or its ancestors. Null
    // when nothing is hit, when the hit element belongs to no button, or when that button is not
    // clickable (an element on top shields the buttons beneath it).
    static Button* ButtonAt(Vec2 screenPoint, Vec2 screenSize, const UiHidden& hidden = {});
    static Button* ButtonAt(Vec2 screenPoint);

    // ButtonAt, then the click is queued for the next frame's input step. Returns the button or null.
    static Button* ClickAt(Vec2 screenPoint, const UiHidden& hidden = {});
    // Queues a click on this button for the next frame's input step (keys that stand for a button).
    static void QueueClick(Button& button);
};

}  // namespace engine
