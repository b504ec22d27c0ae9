#pragma once
// A light for the desktop's drawing. A directional light shines along its object's forward.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Registry;

class Light : public Component {
public:
    enum class Type { Directional, Point, Spot };
    Type type = Type::Directional;  // scene data: "lightType" ("type" names the component)
    Color color = kWhite;
    float intensity = 1;
    float range = 10;      // point and spot lights
    float spotAngle = 30;  // degrees
};

void RegisterLight(Registry& r);

}  // namespace engine
