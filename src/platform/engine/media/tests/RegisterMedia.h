#pragma once
// The media types, registered as the game's type list does, for scenes written in these tests.
#include "platform/engine/Registry.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Light.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/nav/NavMeshSurface.h"

namespace mediatest {

inline void RegisterMedia(engine::Registry& r = engine::Registry::Get()) {
    engine::RegisterAudioSource(r);
    engine::RegisterAnimator(r);
    engine::RegisterNavMeshAgent(r);
    engine::RegisterNavMeshSurface(r);
    engine::RegisterParticleSystem(r);
    engine::RegisterCamera(r);
    engine::RegisterLight(r);
    engine::RegisterMeshRenderer(r);
}

}  // namespace mediatest
