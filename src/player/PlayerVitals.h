#pragma once
// How the vitals show on the HUD: the readouts round to the nearest whole number (halves to the even
// one, so 2.5 shows 2 and -2.5 shows -2), and the texts warn in yellow and red.
#include "platform/engine/Math.h"

namespace game {

namespace vitals {

inline constexpr engine::Color kRed{1, 0, 0, 1};
inline constexpr engine::Color kYellow{1, 0.92156863f, 0.015686275f, 1};

float Rounded(float value);
// Health: red at 25 or less, yellow at 40 or less, else the readout's own colour.
engine::Color HealthColour(float hitPoints, const engine::Color& normal);
// Hunger and thirst (higher is worse): the readout's colour up to 65, yellow up to 85, then red.
engine::Color NeedColour(float points, const engine::Color& normal);

}  // namespace vitals

}  // namespace game
