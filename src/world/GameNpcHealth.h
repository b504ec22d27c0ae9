#pragma once
// An enemy character's health as the game counts it: the kit's health with the game's kill counting
// in its damage step. The hit that kills raises the level's kill count, flashes the kill icon for 2 s,
// hides the character's marker, fires its death event and may start bullet time. Scenes name it by the
// kit's type "NpcHealth"; the registry gives them this class.
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Routine.h"
#include "platform/kit/NpcHealth.h"

namespace game {

class GameNpcHealth : public kit::NpcHealth {
public:
    // The game's own fields, ahead of the kit's.
    engine::Ref<engine::GameObject> Arrow;  // the marker above the character, hidden when it dies
    engine::EventList onDie;                // run once, when the character dies

    // The damage step. A dead character takes no more hits, so it never dies twice.
    void ApplyDamage(const kit::Hit& hit) override;
    using kit::NpcHealth::ApplyDamage;  // the positional entry (damage ... bodyForce) runs the step above

    engine::Routine HideKillIcon();

private:
    void Die(const kit::Hit& hit);
};

void RegisterGameNpcHealth(engine::Registry& r);

}  // namespace game
