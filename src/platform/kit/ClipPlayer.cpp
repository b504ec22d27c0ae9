/*
 * Plays a clip from a new object of its own and removes that object when the clip should have
 * ended. PlayClipAt sets up the source and starts it, then adds a ClipPlayer whose routine does
 * the waiting.
 */
#include "platform/kit/ClipPlayer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"

namespace kit {

engine::GameObject* ClipPlayer::PlayClipAt(const engine::Asset& clip, const engine::Vec3& position, float volume,
                                           float spatialBlend, float pitch, float minDistance, float maxDistance) {
    // Callers get null when there is nothing to play or no engine.
    if (clip.empty() || !engine::Engine::HasCurrent()) return nullptr;
    engine::GameObject& g = engine::Engine::Current().CreateObject("ClipPlayer " + clip.name);
    g.transform().SetPosition(position);
    auto& source = g.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = clip;
    source.volume = volume;
    source.spatialBlend = spatialBlend;
    source.pitch = pitch;
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
    source.Play();
    auto& player = g.AddComponent<ClipPlayer>();
    // A clip of 2 s at pitch 2 is over in 1 s. The sign does not change the length, and pitch 0
    // counts as 1 to avoid dividing by zero.
    const float speed = pitch != 0 ? std::abs(pitch) : 1.0f;
    player.StartRoutine(player.RemoveAfter(engine::AudioClips::Length(clip) / speed));
    return &g;
}

engine::Routine ClipPlayer::RemoveAfter(double seconds) {
    co_await engine::WaitRealSeconds{seconds};
    engine::Destroy(&gameObject());
}

void RegisterClipPlayer(engine::Registry& r) { r.Add<ClipPlayer>("ClipPlayer"); }

}  // namespace kit
