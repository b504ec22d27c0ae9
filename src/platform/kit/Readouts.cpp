#include "platform/kit/Readouts.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/ui/Text.h"

namespace kit {

namespace {
void Show(engine::Component& readout, float value) {
    auto* text = readout.gameObject().GetComponent<engine::Text>();
    if (!text) return;
    // Printed, not cast: a value beyond any integer (health after a huge hit) still shows. Adding 0
    // turns a rounded -0 into 0.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::nearbyint(value)) + 0.0);
    text->text = buf;
}
}  // namespace

void HealthReadout::Update() { Show(*this, healthGui); }
void HungerReadout::Update() { Show(*this, hungerGui); }
void ThirstReadout::Update() { Show(*this, thirstGui); }

void RegisterReadouts(engine::Registry& r) {
    r.Add<HealthReadout>("HealthReadout")
        .Field("healthGui", &HealthReadout::healthGui)
        .Field("textColor", &HealthReadout::textColor);
    r.Add<HungerReadout>("HungerReadout")
        .Field("hungerGui", &HungerReadout::hungerGui)
        .Field("textColor", &HungerReadout::textColor);
    r.Add<ThirstReadout>("ThirstReadout")
        .Field("thirstGui", &ThirstReadout::thirstGui)
        .Field("textColor", &ThirstReadout::textColor);
}

}  // namespace kit
