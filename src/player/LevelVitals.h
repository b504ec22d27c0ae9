#pragma once
// Which vitals a level plays with. Hunger and thirst are off on the player by default; a level whose
// mission runs long enough for them to matter carries this component in its group, and when the
// level's group starts, the player's hunger or thirst is switched on and counts from that moment.
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace game {

class LevelVitals : public engine::Component {
public:
    bool usePlayerHunger = false;
    bool usePlayerThirst = false;

    void Start() override;
};

void RegisterLevelVitals(engine::Registry& r);

}  // namespace game
