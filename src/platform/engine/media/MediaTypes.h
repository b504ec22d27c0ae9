#pragma once

namespace engine {

// Registers AudioSource, Animator, NavMeshAgent, NavMeshSurface, ParticleSystem, Camera, Light and MeshRenderer.
// Safe to call again.
void RegisterMediaTypes();

}  // namespace engine
