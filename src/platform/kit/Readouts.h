#pragma once
// The vitals readouts: each shows its displayed value, rounded, in the text on its object. The player
// writes the value and reads textColor as the normal colour of the text.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"

namespace kit {

class HealthReadout : public engine::Component {
public:
    float healthGui = 100;
    engine::Color textColor{1, 1, 1, 1};
    void Update() override;
};

class HungerReadout : public engine::Component {
public:
    float hungerGui = 0;
    engine::Color textColor{1, 1, 1, 1};
    void Update() override;
};

class ThirstReadout : public engine::Component {
public:
    float thirstGui = 0;
    engine::Color textColor{1, 1, 1, 1};
    void Update() override;
};

void RegisterReadouts(engine::Registry& r);

}  // namespace kit
