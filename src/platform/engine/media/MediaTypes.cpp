/*
 * Registers the media components in one pass and ties the audio journal and the shared materials
 * to the process-wide reset. The registrations run on every call, the reset hook is added on the
 * first one only.
 */
#include "platform/engine/media/MediaTypes.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/MeshRenderer.h"

namespace engine {

void RegisterAudioSource(Registry& r);
void RegisterAnimator(Registry& r);
void RegisterNavMeshAgent(Registry& r);
void RegisterNavMeshSurface(Registry& r);
void RegisterParticleSystem(Registry& r);
void RegisterCamera(Registry& r);
void RegisterLight(Registry& r);
void RegisterMeshRenderer(Registry& r);

void RegisterMediaTypes() {
    Registry& r = Registry::Get();
    RegisterAudioSource(r);
    RegisterAnimator(r);
    RegisterNavMeshAgent(r);
    RegisterNavMeshSurface(r);
    RegisterParticleSystem(r);
    RegisterCamera(r);
    RegisterLight(r);
    RegisterMeshRenderer(r);
    // A restarted application hears nothing of the last run and starts with the scene's materials.
    static const bool resetsHooked = [] {
        // Sits in a static's initializer, which runs once: hooked on each call, the clearing would
        // be queued again every time.
        ProcessValues::OnReset([] {
            AudioJournal::Clear();
            Materials::Reset();
        });
        return true;
    }();
    (void)resetsHooked;
}

}  // namespace engine
