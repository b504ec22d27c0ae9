/*
 * Registers the Light component, so that scene data can choose its kind by name and set its
 * colour, intensity, range and spot angle.
 */
#include "platform/engine/media/Light.h"

#include "platform/engine/Registry.h"

namespace engine {

void RegisterLight(Registry& r) {
    r.Add<Light>("Light")
        .Enum("lightType", &Light::type,
              {{"Directional", Light::Type::Directional}, {"Point", Light::Type::Point}, {"Spot", Light::Type::Spot}})
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
}

}  // namespace engine
