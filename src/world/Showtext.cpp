/*
 * Shows a message when the player's body enters the trigger, then leaves the hiding to a routine
 * that resumes three seconds later, so the trigger callback itself returns at once.
 */
#include "world/Showtext.h"

#include "platform/engine/Registry.h"
#include "platform/engine/SceneRefs.h"
#include "world/PlayerBody.h"

namespace game {

void Showtext::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerBody(other)) return;
    engine::Show(goback);
    StartRoutine(HideAfterWhile());
}

engine::Routine Showtext::HideAfterWhile() {
    co_await engine::WaitSeconds{3};
    engine::Hide(goback);
}

void RegisterShowtext(engine::Registry& r) {
    r.Add<Showtext>("Showtext").Field("goback", &Showtext::goback, "the message flashed for 3 s");
}

}  // namespace game
