#pragma once
// Sound on the desktop: the engine records every play of an audio source; the desktop turns those
// records into voices of a small software mixer that SDL's audio thread pulls from.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace desktop {

struct Clip {
    int rate = 44100;
    // Mono, 16 bits a sample: the sound bank stays at half the memory of float samples, and the
    // generated sounds are made at 16 bits anyway.
    std::vector<int16_t> samples;
    bool generated = false;      // a stand-in tone, not a recorded or synthesised sound
    bool music = false;          // heard at the music volume, not the effects volume
    float seconds() const { return rate > 0 ? static_cast<float>(samples.size()) / rate : 0.0f; }
    // Sample i as -1..1, and a -1..1 value as a stored sample (clamped).
    float at(size_t i) const { return static_cast<float>(samples[i]) * kScale; }
    static int16_t Pcm(float v) {
        const long s = std::isfinite(v) ? std::lround(std::clamp(v, -1.0f, 1.0f) * 32768.0f) : 0;
        return static_cast<int16_t>(std::min(s, 32767L));
    }
    static constexpr float kScale = 1.0f / 32768.0f;
};

// A short tone of its own for every clip name without a file, so each sound is told apart by ear:
// the pitch and length follow from the name. "tone:FREQ:SECONDS" asks for an exact tone.
Clip GenerateTone(const std::string& nameOrSpec, int rate);
// A WAV file converted to mono float at the given rate; an empty clip (with *error) when unreadable.
Clip LoadWav(const std::filesystem::path& file, int rate, std::string* error = nullptr);

class Mixer {
public:
    explicit Mixer(int rate = 44100) : rate_(rate) {}
    int rate() const { return rate_; }

    // Volume 0..1 (clamped), pitch > 0 plays faster and higher; pitch <= 0 is silent. A voice id other
    // than 0 names the voice so that Stop can end it (an audio source's own voice); a new play on the
    // same id replaces it. Pan -1 is the left ear only, 1 the right, 0 both at full level.
    void Play(std::shared_ptr<const Clip> clip, float volume, float pitch, bool loop = false, uint64_t voice = 0,
              float pan = 0);
    void Stop(uint64_t voice);
    // The player's three volume settings, each 0..1 (clamped; not a number counts as 0). Every sound
    // is heard at master x (music or effects, as its clip is); they apply at once to what plays.
    void SetVolumes(float master, float music, float effects);
    void SetMasterVolume(float v);
    void SetMusicVolume(float v);
    void SetEffectsVolume(float v);
    float masterVolume() const;
    float musicVolume() const;
    float effectsVolume() const;
    void StopAll();
    // Fills frames of interleaved stereo floats and advances the voices. Thread-safe.
    void Mix(float* stereo, int frames);
    size_t voiceCount() const;
    static constexpr size_t kMaxVoices = 32;

private:
    struct Voice {
        std::shared_ptr<const Clip> clip;
        double position = 0;  // in clip samples
        double step = 1;
        float volume = 1;
        float left = 1, right = 1;
        bool loop = false;
        uint64_t id = 0;
    };
    int rate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    float master_ = 1, music_ = 1, effects_ = 1;
};

}  // namespace desktop
