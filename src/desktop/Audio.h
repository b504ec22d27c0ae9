#pragma once
// Sound on the desktop: the engine records every play of an audio source; the desktop turns those
// records into voices of a small software mixer that SDL's audio thread pulls from.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace desktop {

struct Clip {
    int rate = 44100;
    std::vector<float> samples;  // mono, -1..1
    bool generated = false;      // a stand-in tone, not a recorded sound
    float seconds() const { return rate > 0 ? static_cast<float>(samples.size()) / rate : 0.0f; }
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
    // same id replaces it.
    void Play(std::shared_ptr<const Clip> clip, float volume, float pitch, bool loop = false, uint64_t voice = 0);
    void Stop(uint64_t voice);
    void StopAll();
    // Fills frames of interleaved stereo floats and advances the voices. Thread-safe.
    void Mix(float* stereo, int frames);
    size_t voiceCount() const;

    std::atomic<float> masterVolume{1.0f};  // set on the main thread, read by the audio thread

private:
    struct Voice {
        std::shared_ptr<const Clip> clip;
        double position = 0;  // in clip samples
        double step = 1;
        float volume = 1;
        bool loop = false;
        uint64_t id = 0;
    };
    int rate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
};

}  // namespace desktop
