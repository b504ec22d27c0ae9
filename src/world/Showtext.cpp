#include "world/Showtext.h"

#include "platform/engine/Registry.h"
#include "world/PlayerBody.h"

void Showtext::OnTriggerEnter(engine::Collider& other) {
    if (!world::IsPlayerBody(other)) return;
    if (goback) goback->SetActive(true);
    StartRoutine(HideAfterWhile());
}

engine::Routine Showtext::HideAfterWhile() {
    co_await engine::WaitSeconds{3};
    if (goback) goback->SetActive(false);
}

void RegisterShowtext() { engine::Registry::Get().Add<Showtext>("Showtext").Field("goback", &Showtext::goback); }
