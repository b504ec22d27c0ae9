/*
 * Describes Light to the registry: its kind as an enum with three spelled names, the rest as plain
 * fields with help texts. Each name is tied to a member pointer, so renaming a member leaves the
 * registered name as it was.
 */
#include "platform/engine/media/Light.h"

#include "platform/engine/Registry.h"

namespace engine {

void RegisterLight(Registry& r) {
    r.Add<Light>("Light")
        .Enum("lightType", &Light::type,
              {{"Directional", Light::Type::Directional}, {"Point", Light::Type::Point}, {"Spot", Light::Type::Spot}},
              "Directional (the sun, from its rotation), Point or Spot")
        .Field("color", &Light::color, "colour of the light, r g b in 0..1")
        .Field("intensity", &Light::intensity, "brightness multiplier; 1 is full colour")
        .Field("range", &Light::range, "reach of a point or spot light, units")
        .Field("spotAngle", &Light::spotAngle, "full opening angle of a spot light's cone, degrees");
}

}  // namespace engine
