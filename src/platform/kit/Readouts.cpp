/*
 * Every frame a float vital is rounded and written as whole-number text on the readout's own
 * object; the three components share one helper and differ in the field they hand to it.
 */
#include "platform/kit/Readouts.h"

#include <cmath>
#include <string>

#include "platform/engine/ui/Text.h"

namespace kit {

namespace {
void Show(engine::Component& readout, float value) {
    // Halves round to the even number in the default rounding mode, so 62.5 shows 62 and 63.5
    // shows 64. An object with no Text shows nothing.
    if (auto* text = readout.gameObject().GetComponent<engine::Text>())
        text->text = std::to_string(static_cast<long long>(std::nearbyint(value)));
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
