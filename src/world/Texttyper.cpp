/*
 * Starts a routine with the object that writes ever longer beginnings of the full text to the
 * widget, waiting between steps.
 */
#include "world/Texttyper.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ui/Text.h"

namespace game {

void Texttyper::Start() { StartRoutine(ShowText()); }

engine::Routine Texttyper::ShowText() {
    engine::Ref<engine::Text> widget = gameObject().GetComponent<engine::Text>();
    // The routine carries on after this error: Currenttext still advances, and the widget is
    // tested again at each step.
    if (!widget) engine::Log::Error("Texttyper: " + gameObject().Path() + " has no Text to type on");
    // Letters are counted as bytes: the mission texts are plain ASCII.
    for (size_t i = 0; i <= CompleteText.size(); ++i) {
        // i is the number of letters shown, from none up to the full length: "Go" runs through "",
        // "G" and "Go".
        Currenttext = CompleteText.substr(0, i);
        if (widget) widget->text = Currenttext;
        co_await engine::WaitSeconds{delay};
    }
}

void RegisterTexttyper(engine::Registry& r) {
    r.Add<Texttyper>("Texttyper")
        .Field("delay", &Texttyper::delay, "pause between two typing steps, seconds")
        .Field("CompleteText", &Texttyper::CompleteText, "the full text to type");
}

}  // namespace game
