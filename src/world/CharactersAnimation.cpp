/*
 * When the player's body enters the trigger, walks the list and enables each character's
 * CharactersMove; other colliders are ignored. Nothing marks the trigger as used, so another entry
 * goes through the list again.
 */
#include "world/CharactersAnimation.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "world/CharactersMove.h"
#include "world/PlayerBody.h"

namespace game {

void CharactersAnimation::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerBody(other)) return;
    for (size_t i = 0; i < Characters.size(); ++i) {
        auto* move = Characters[i] ? Characters[i]->GetComponent<CharactersMove>() : nullptr;
        // An empty entry and an object without the component both land here; the loop carries on
        // so the others still run.
        if (!move) {
            engine::Log::Error("CharactersAnimation: Characters[" + std::to_string(i) + "] of " + gameObject().Path() +
                               " has no CharactersMove; it stays where it is");
            continue;
        }
        move->SetEnabled(true);
    }
}

void RegisterCharactersAnimation(engine::Registry& r) {
    r.Add<CharactersAnimation>("CharactersAnimation")
        .Field("Characters", &CharactersAnimation::Characters,
               "the characters set running, each with a CharactersMove");
}

}  // namespace game
