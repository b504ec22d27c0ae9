#include "world/ObjectRotator.h"

#include "platform/engine/GameObject.h"

void ObjectRotator::Update() {
    transform().Rotate(engine::Vec3(0, 0, -rotSpeed));
    if (backrotator) backrotator->transform().Rotate(engine::Vec3(8, 0, 0));
}

void RegisterObjectRotator(engine::Registry& r) {
    r.Add<ObjectRotator>("ObjectRotator")
        .Field("rotSpeed", &ObjectRotator::rotSpeed)
        .Field("backrotator", &ObjectRotator::backrotator);
}
