#pragma once
// A switch the player uses (a lever, a light switch, a gate control): answers "ActivateObject", sent
// when the player uses its body, by turning each of its targets on or off and telling its animator.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class Animator;
}

namespace kit {

class UseSwitch : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> targets;  // each flips between active and inactive
    engine::Ref<engine::Animator> animator;                // gets the bool "On" and the trigger "Use"
    engine::Asset switchSound;
    bool isOn = false;
    int useCount = 0;

    void ActivateObject();
};

void RegisterUseSwitch(engine::Registry& r);

}  // namespace kit
