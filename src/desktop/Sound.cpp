#include "desktop/Sound.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"

namespace desktop {

namespace {
constexpr int kRate = 44100;
}

SoundOutput::SoundOutput(AssetStore& assets, bool openDevice) : assets_(assets), mixer_(kRate) {
    lastSeq_ = engine::AudioJournal::lastSeq();
    if (!openDevice) return;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundOutput::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        engine::Log::Info(std::string("desktop: no audio device, playing silent (") + SDL_GetError() + ")");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SoundOutput::~SoundOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
}

void SoundOutput::Callback(void* self, Uint8* stream, int len) {
    auto* out = static_cast<SoundOutput*>(self);
    out->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void SoundOutput::Pause(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SoundOutput::Update() {
    const auto plays = engine::AudioJournal::Since(lastSeq_);
    if (plays.empty()) {
        // A cleared journal starts its numbers again.
        lastSeq_ = std::min(lastSeq_, engine::AudioJournal::lastSeq());
        return;
    }
    lastSeq_ = plays.back().seq;
    engine::Vec3 listener{0, 0, 0}, right{1, 0, 0};
    if (engine::Camera* cam = engine::Camera::main()) {
        listener = cam->transform().position();
        right = cam->transform().right();
    }
    for (const engine::AudioPlay& p : plays) {
        if (p.kind == engine::AudioPlay::Kind::Stop) {
            mixer_.Stop(p.voice);
            continue;
        }
        if (p.muted || p.clip.empty()) continue;
        auto clip = assets_.Sound(p.clip);
        if (!clip) continue;
        // A stand-in beep on a loop (music, engines) would only annoy; such clips wait for a real sound.
        if (clip->generated && p.loop) continue;
        engine::AudioClips::SetLength(p.clip, clip->seconds());
        const Placement at = Place(p, listener, right);
        if (at.volume <= 0.0f && !p.loop) continue;  // out of earshot: not worth a voice
        mixer_.Play(std::move(clip), at.volume, std::fabs(p.pitch), p.loop,
                    p.kind == engine::AudioPlay::Kind::Play ? p.voice : 0, at.pan);
    }
}

SoundOutput::Placement SoundOutput::Place(const engine::AudioPlay& p, const engine::Vec3& listener,
                                          const engine::Vec3& listenerRight) {
    // Positional sounds fade with distance from the camera, as far as their blend asks: full level up
    // to minDistance, then falling off as 1 / distance (gently, so a fight down the street is still
    // heard), and fading out to nothing over the last tenth before maxDistance.
    const engine::Vec3 offset = p.position - listener;
    const float dist = glm::length(offset);
    const float minD = std::max(0.01f, std::isfinite(p.minDistance) ? p.minDistance : 1.0f);
    const float maxD = std::max(minD, std::isfinite(p.maxDistance) ? p.maxDistance : 500.0f);
    float fade = 1.0f / (1.0f + std::max(0.0f, dist - minD) * 0.25f / minD);
    if (dist >= maxD) fade = 0;
    else if (dist > maxD * 0.9f) fade *= (maxD - dist) / (maxD * 0.1f);
    const float blend = std::clamp(std::isfinite(p.spatialBlend) ? p.spatialBlend : 0.0f, 0.0f, 1.0f);
    Placement out;
    out.volume = p.volume * (1.0f - blend + blend * fade);
    // A sound to the camera's right is heard more in the right ear.
    if (dist > 1e-3f) out.pan = blend * 0.8f * glm::dot(offset / dist, listenerRight);
    return out;
}

}  // namespace desktop
