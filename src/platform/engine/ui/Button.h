#pragma once
// A button: a click runs its click list (targets and handlers set in the scene). A click counts only
// when the button is active in the hierarchy, enabled and interactable, as a player could only press
// a button that is on screen and live.
//
// The desktop turns a press on the screen into a click with ClickAt: it finds the topmost UI element
// under the point (see UiEvents) and, when that element belongs to a clickable button, queues the
// click for the next frame's input step.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"

namespace engine {

class Button : public Component {
public:
    EventList onClick;
    bool interactable = true;

    // Whether a click would reach the click list right now.
    bool IsClickable() const;
    // Runs the click list when the button is clickable; returns whether it did.
    bool Click();

    // Hears every click that runs, before its list (the session recorder); empty: none.
    static void ObserveClicks(std::function<void(Button&)> observer);
};

void RegisterButton(Registry& r);

}  // namespace engine
