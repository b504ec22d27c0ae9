#pragma once
// The game's own sounds, made in code: every weapon's shot, reload and empty click, footsteps on each
// ground, voices of pain and death, hit ticks, grenades and explosions, the interface's clicks, the
// low-health heartbeat, the bomb's beep and a music loop for the menu and for the levels.
//
// A sound is a recipe (noise, oscillators, filters and envelopes) played from a random generator of
// its own, seeded from the set's seed and the sound's name, so the same seed always gives the same
// samples, on every run and every machine with the same floating-point library. Nothing is read from
// files: the sounds are made when first asked for and kept for the session.
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

constexpr int kSynthRate = 22050;        // enough for these sounds, half the memory of CD rate
constexpr uint32_t kSoundSeed = 2026;    // the seed of the sound set the game ships

struct SynthSound {
    int rate = kSynthRate;
    std::vector<int16_t> pcm;  // mono
    bool music = false;        // heard at the music volume, not the effects volume
    bool loops = false;        // made to repeat without a seam (music, heartbeat, beeping)
    float seconds() const { return rate > 0 ? static_cast<float>(pcm.size()) / rate : 0.0f; }
};

// The names the generator knows, bare ("rifle_shot", not "clip:rifle_shot").
const std::vector<std::string>& SynthNames();
bool CanSynthesize(const std::string& bareName);
// The sound of that name; empty pcm for a name the generator does not know.
SynthSound Synthesize(const std::string& bareName, uint32_t seed = kSoundSeed);

// A 64-bit FNV-1a hash of the samples' bytes (little-endian), for telling sound sets apart.
uint64_t HashPcm(const std::vector<int16_t>& pcm, uint64_t hash = 1469598103934665603ull);

// The sound as a 16-bit mono WAV file's bytes.
std::string EncodeWav(const SynthSound& sound);

}  // namespace desktop
