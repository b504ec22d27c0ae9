/*
 * Makes mono 16-bit clips, from a tone formula or a WAV file, and mixes the playing ones into
 * stereo floats. Play turns a clip into a voice with its own step and ear levels; Mix then
 * advances the voices, adds them up and removes those that have ended. The voices and the three
 * volumes are shared between threads, so each access to them takes the mutex. The volumes are
 * applied in Mix rather than in Play, which is why a change also reaches sounds already playing.
 */
#include "desktop/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <functional>

namespace desktop {

Clip GenerateTone(const std::string& nameOrSpec, int rate) {
    Clip clip;
    clip.rate = rate > 0 ? rate : 44100;
    clip.generated = true;
    // Both stay 0 when the spec cannot be parsed, which sends a malformed "tone:" down the same
    // path as an ordinary name.
    float freq = 0, seconds = 0;
    if (nameOrSpec.rfind("tone:", 0) == 0) {
        std::sscanf(nameOrSpec.c_str() + 5, "%f:%f", &freq, &seconds);
    }
    if (!(freq > 0) || !(seconds > 0)) {
        // The name picks a note between 220 and 880 Hz and a length between 0.08 and 0.3 s.
        const size_t h = std::hash<std::string>{}(nameOrSpec);
        // For h = 37 the note is 12 semitones up, 440 Hz, and the length is 0.08 + 1 * 0.02 = 0.10
        // seconds.
        freq = 220.0f * std::pow(2.0f, static_cast<float>(h % 25) / 12.0f);
        seconds = 0.08f + static_cast<float>((h / 25) % 12) * 0.02f;
    }
    // Bounds the memory a spec can ask for, and keeps the sample count below well within an int at
    // usual rates.
    seconds = std::min(seconds, 5.0f);
    const int n = static_cast<int>(seconds * clip.rate);
    clip.samples.resize(static_cast<size_t>(n));
    const float twoPi = 6.2831853f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / clip.rate;
        // Short attack, linear decay: a click-free beep.
        const float env = std::min(1.0f, t / 0.005f) * (1.0f - static_cast<float>(i) / n);
        // The peak of 0.4 leaves room for two full-volume tones at once before the mix clips.
        clip.samples[static_cast<size_t>(i)] = Clip::Pcm(0.4f * env * std::sin(twoPi * freq * t));
    }
    return clip;
}

Clip LoadWav(const std::filesystem::path& file, int rate, std::string* error) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &format, &buffer, &length)) {
        if (error) *error = file.string() + ": " + SDL_GetError();
        return {};
    }
    SDL_AudioCVT cvt;
    Clip clip;
    clip.rate = rate;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, 1, rate) < 0) {
        if (error) *error = file.string() + ": " + SDL_GetError();
        SDL_FreeWAV(buffer);
        return {};
    }
    // SDL converts in place and may need more room than the input on the way, so the buffer is
    // len_mult times as long.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::copy(buffer, buffer + length, work.begin());
    // The data has been copied, so the returns below have nothing of SDL's left to free.
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        if (error) *error = file.string() + ": " + SDL_GetError();
        return {};
    }
    // len_cvt is the size after a conversion; when none was needed, the original length stands.
    const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
    clip.samples.resize(static_cast<size_t>(bytes) / sizeof(int16_t));
    std::memcpy(clip.samples.data(), work.data(), clip.samples.size() * sizeof(int16_t));
    return clip;
}

namespace {
// std::clamp would let a not-a-number through, so the finite test comes first. Infinity also
// becomes 0, not 1.
float Level(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// One lock covers all three, so Mix cannot catch a blend of old and new settings.
void Mixer::SetVolumes(float master, float music, float effects) {
    std::lock_guard lock(mutex_);
    master_ = Level(master);
    music_ = Level(music);
    effects_ = Level(effects);
}
void Mixer::SetMasterVolume(float v) {
    std::lock_guard lock(mutex_);
    master_ = Level(v);
}
void Mixer::SetMusicVolume(float v) {
    std::lock_guard lock(mutex_);
    music_ = Level(v);
}
void Mixer::SetEffectsVolume(float v) {
    std::lock_guard lock(mutex_);
    effects_ = Level(v);
}
float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}
float Mixer::musicVolume() const {
    std::lock_guard lock(mutex_);
    return music_;
}
float Mixer::effectsVolume() const {
    std::lock_guard lock(mutex_);
    return effects_;
}

// Refused input returns before anything is changed, so a voice already playing under the same id
// carries on.
void Mixer::Play(std::shared_ptr<const Clip> clip, float volume, float pitch, bool loop, uint64_t voice, float pan) {
    if (!clip || clip->samples.empty() || !(pitch > 0) || !std::isfinite(pitch)) return;
    if (!std::isfinite(volume)) return;
    Voice v;
    v.clip = std::move(clip);
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    // Clip samples to advance per output frame: a 22050 Hz clip in a 44100 Hz mixer moves 0.5 at
    // pitch 1, and 1 at pitch 2.
    v.step = static_cast<double>(pitch) * v.clip->rate / rate_;
    v.loop = loop;
    v.id = voice;
    // Equal level at the centre; a sound off to one side fades out of the far ear, never louder.
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Pan 0.5 gives left 0.5 and right 1.
    v.left = std::min(1.0f, 1.0f - p);
    v.right = std::min(1.0f, 1.0f + p);
    std::lock_guard lock(mutex_);
    // Done before the limit is checked, so replacing a voice in a full mixer costs no other voice
    // its place.
    if (voice != 0)
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& o) { return o.id == voice; }),
                      voices_.end());
    // A burst of gunfire must not pile up without end: the oldest voice gives way, but a loop (the
    // music, a warning) only when nothing else is left to drop.
    if (voices_.size() >= kMaxVoices) {
        // New voices go to the end and removals keep the order, so the first match is the oldest.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& o) { return !o.loop; });
        voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
    }
    voices_.push_back(std::move(v));
}

void Mixer::Stop(uint64_t voice) {
    // Voices without a name all carry id 0, and a stop on it would end every one of them.
    if (voice == 0) return;
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& o) { return o.id == voice; }),
                  voices_.end());
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

// The buffer must hold frames * 2 floats. It is cleared first because the voices are added into
// it.
void Mixer::Mix(float* stereo, int frames) {
    std::fill(stereo, stereo + static_cast<size_t>(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        const auto& s = v.clip->samples;
        const float gain = v.volume * master_ * (v.clip->music ? music_ : effects_);
        // The last sample's index. An empty clip would make the subtraction wrap around; Play
        // turns those away.
        const double end = static_cast<double>(s.size() - 1);
        for (int i = 0; i < frames && v.position <= end; ++i) {
            const size_t k = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(k));
            const float a = static_cast<float>(s[k]) * Clip::kScale;
            const float b = k + 1 < s.size() ? static_cast<float>(s[k + 1]) * Clip::kScale : 0.0f;
            // Blends two neighbouring samples: position 2.25 takes sample 2 plus a quarter of the
            // way to sample 3. On the last sample the fraction is 0, so its missing neighbour has
            // no effect.
            const float sample = (a + (b - a) * frac) * gain;
            stereo[i * 2] += sample * v.left;
            stereo[i * 2 + 1] += sample * v.right;
            v.position += v.step;
            if (v.loop && v.position > end) v.position -= static_cast<double>(s.size());
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.position > static_cast<double>(v.clip->samples.size() - 1); }),
                  voices_.end());
    // Clamped only after all voices are summed: two at 0.7 make 1.4, which is cut to 1.
    for (int i = 0; i < frames * 2; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

}  // namespace desktop
