#include "platform/engine/ui/UiEvents.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Text.h"

namespace engine {

namespace {

// Called for every object of the interface on every frame: no list is built.
template <class T>
T* Live(const GameObject& g) {
    for (size_t i = 0; i < g.componentCount(); ++i)
        if (auto* c = dynamic_cast<T*>(g.component(i)); c && !c->pendingDestroy() && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// A live button with a rectangle of its own but nothing drawn on it still catches clicks: an
// invisible hot spot.
bool IsHotSpot(const GameObject& g) { return Live<Button>(g) && g.GetComponent<RectTransform>(); }

// A nested canvas drawn in an order of its own.
Canvas* SortedApart(const GameObject& g) {
    Canvas* c = Live<Canvas>(g);
    return c && c->overrideSorting && CanvasOf(g) != c ? c : nullptr;
}

void Collect(GameObject& g, Canvas& canvas, float scale, Vec2 screen, bool hotSpots, const UiHidden& hidden,
             std::vector<UiElement>& out, float opacity = 1) {
    if (!g.activeInHierarchy() || g.pendingDestroy()) return;
    if (hidden && hidden(g)) return;
    UiPlacement placed;
    if (PlacementOf(g, screen, placed)) opacity *= placed.opacity;
    Image* image = Live<Image>(g);
    Text* text = Live<Text>(g);
    if (image || text || (hotSpots && IsHotSpot(g)))
        out.push_back({&g, &canvas, LayoutRect(g, screen), scale, image, text, opacity});
    for (size_t i = 0; i < g.childCount(); ++i) {
        GameObject& child = *g.child(i);
        if (!SortedApart(child)) Collect(child, canvas, scale, screen, hotSpots, hidden, out, opacity);
    }
}

std::vector<UiElement> Walk(Vec2 screenSize, bool hotSpots, const UiHidden& hidden) {
    std::vector<UiElement> out;
    if (!Engine::HasCurrent()) return out;
    std::vector<Canvas*> canvases;
    Engine::Current().ForEachActiveObject([&](GameObject& g) {
        if (auto* c = Live<Canvas>(g); c && (CanvasOf(g) == c || c->overrideSorting)) canvases.push_back(c);
    });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // A nested canvas inside a branch the front end leaves out is left out with it.
    auto underHidden = [&](const Canvas* c) {
        if (!hidden) return false;
        for (GameObject* g = c->gameObject().parent(); g; g = g->parent())
            if (hidden(*g)) return true;
        return false;
    };
    // The topmost panel that takes the screen leaves out what lies below it, but for the canvases it
    // sits in.
    const Canvas* cover = nullptr;
    for (const Canvas* c : canvases)
        if (c->coversBelow && !underHidden(c)) cover = c;
    auto covered = [&](const Canvas* c) {
        if (!cover || c->sortingOrder >= cover->sortingOrder) return false;
        for (const GameObject* g = cover->gameObject().parent(); g; g = g->parent())
            if (g == &c->gameObject()) return false;
        return true;
    };
    for (Canvas* c : canvases)
        if (!underHidden(c) && !covered(c))
            Collect(c->gameObject(), *c, CanvasScale(c->gameObject(), screenSize), screenSize, hotSpots, hidden, out);
    return out;
}

bool CatchesClicks(const UiElement& e) {
    if (!e.image && !e.text) return true;  // a hot spot
    return (e.image && e.image->raycastTarget) || (e.text && e.text->raycastTarget);
}

}  // namespace

std::vector<UiElement> UiEvents::DrawList(Vec2 screenSize, const UiHidden& hidden) {
    return Walk(screenSize, false, hidden);
}

std::vector<UiElement> UiEvents::DrawList() { return DrawList(Screen::size()); }

Button* UiEvents::ButtonAt(Vec2 screenPoint, Vec2 screenSize, const UiHidden& hidden) {
    const std::vector<UiElement> list = Walk(screenSize, true, hidden);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!CatchesClicks(*it) || !it->rect.Contains(screenPoint)) continue;
        // The topmost element decides: the nearest live button on it or above it takes the click.
        for (GameObject* g = it->object; g; g = g->parent())
            if (Button* b = Live<Button>(*g)) return b->interactable ? b : nullptr;
        return nullptr;
    }
    return nullptr;
}

Button* UiEvents::ButtonAt(Vec2 screenPoint) { return ButtonAt(screenPoint, Screen::size()); }

Button* UiEvents::ClickAt(Vec2 screenPoint, const UiHidden& hidden) {
    Button* b = ButtonAt(screenPoint, Screen::size(), hidden);
    if (b) QueueClick(*b);
    return b;
}

void UiEvents::QueueClick(Button& button) {
    Ref<Button> ref(&button);
    Engine::Current().QueueInput([ref] {
        if (Button* live = ref.get()) live->Click();
    });
}

}  // namespace engine
