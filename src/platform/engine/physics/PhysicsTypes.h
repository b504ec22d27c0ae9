#pragma once

namespace engine {

// Registers the collider, rigid body and character controller component types with their fields.
void RegisterPhysicsTypes();

}  // namespace engine
