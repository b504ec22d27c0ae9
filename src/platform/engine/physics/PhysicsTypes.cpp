/*
 * Registers the physics component types with the shared registry in one call, keeping the base
 * type ahead of the types built on it.
 */
#include "platform/engine/physics/PhysicsTypes.h"

#include "platform/engine/Registry.h"

namespace engine {

void RegisterColliderTypes(Registry& r);
void RegisterRigidbodyType(Registry& r);
void RegisterCharacterControllerType(Registry& r);

void RegisterPhysicsTypes() {
    Registry& r = Registry::Get();
    RegisterColliderTypes(r);  // first: the controller builds on Collider
    RegisterRigidbodyType(r);
    RegisterCharacterControllerType(r);
}

}  // namespace engine
