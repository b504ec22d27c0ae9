/*
 * Turns new entries of the engine's audio journal into mixer voices, and lets SDL pull the mixed
 * samples through Callback. lastSeq_ marks how far the journal has been read.
 */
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
    // Starting at the newest entry keeps sounds recorded before this object existed from being
    // played.
    lastSeq_ = engine::AudioJournal::lastSeq();
    if (!openDevice) return;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundOutput::Callback;
    want.userdata = this;
    // The final 0 allows no change of format, so SDL converts if it must and `have` needs no
    // check.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        engine::Log::Info(std::string("desktop: no audio device, playing silent (") + SDL_GetError() + ")");
        return;
    }
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
}

SoundOutput::~SoundOutput() {
    // Closing stops the callbacks before mixer_ is destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
}

void SoundOutput::Callback(void* self, Uint8* stream, int len) {
    auto* out = static_cast<SoundOutput*>(self);
    // Mix wants frames, not bytes: 8192 bytes are 1024 frames of two 4-byte floats.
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
    engine::Vec3 listener{0, 0, 0};
    if (engine::Camera* cam = engine::Camera::main()) listener = cam->transform().position();
    for (const engine::AudioPlay& p : plays) {
        if (p.kind == engine::AudioPlay::Kind::Stop) {
            mixer_.Stop(p.voice);
            continue;
        }
        if (p.muted || p.clip.empty()) continue;
        auto clip = assets_.Sound(p.clip);
        if (!clip) continue;
        // A stand-in beep on a loop (music, engines) would only annoy; such clips wait for a file.
        if (clip->generated && p.loop) continue;
        engine::AudioClips::SetLength(p.clip, clip->seconds());
        // Positional sounds fade with distance from the camera, as far as their blend asks.
        const float dist = glm::length(p.position - listener);
        // Full volume up to a distance of 1, then falling: at 11 the fade is 1 / (1 + 10 * 0.15) =
        // 0.4. With a blend of 0.5 the volume is scaled by 0.5 + 0.5 * 0.4 = 0.7.
        const float fade = 1.0f / (1.0f + std::max(0.0f, dist - 1.0f) * 0.15f);
        const float volume = p.volume * (1.0f - p.spatialBlend + p.spatialBlend * fade) * (p.loop ? music_ : effects_);
        mixer_.Play(std::move(clip), volume, std::fabs(p.pitch), p.loop,
                    p.kind == engine::AudioPlay::Kind::Play ? p.voice : 0);
    }
}

}  // namespace desktop
