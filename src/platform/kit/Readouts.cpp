#include "platform/kit/Readouts.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/ui/Text.h"

namespace kit {

namespace {
// A readout's value is a float any script or scene may set: NaN shows 0, and values past the range of
// a 64-bit integer show its limits instead of overflowing the conversion.
long long RoundedForDisplay(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2e18f) return std::numeric_limits<long long>::max();
    if (value <= -9.2e18f) return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::nearbyint(value));
}

void Show(engine::Component& readout, float value) {
    if (auto* text = readout.gameObject().GetComponent<engine::Text>())
        text->text = std::to_string(RoundedForDisplay(value));
}
}  // namespace

void HealthReadout::Update() { Show(*this, healthGui); }
void HungerReadout::Update() { Show(*this, hungerGui); }
void ThirstReadout::Update() { Show(*this, thirstGui); }

void RegisterReadouts(engine::Registry& r) {
    r.Add<HealthReadout>("HealthReadout")
        .State("healthGui", &HealthReadout::healthGui, "the health value shown, written by the player each frame")
        .Field("textColor", &HealthReadout::textColor, "normal colour of the readout's text");
    r.Add<HungerReadout>("HungerReadout")
        .State("hungerGui", &HungerReadout::hungerGui, "the hunger value shown, written by the player each frame")
        .Field("textColor", &HungerReadout::textColor, "normal colour of the readout's text");
    r.Add<ThirstReadout>("ThirstReadout")
        .State("thirstGui", &ThirstReadout::thirstGui, "the thirst value shown, written by the player each frame")
        .Field("textColor", &ThirstReadout::textColor, "normal colour of the readout's text");
}

}  // namespace kit
