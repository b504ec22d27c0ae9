#include "platform/engine/media/AudioSource.h"

#include <cmath>
#include <map>
#include <atomic>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace engine {

namespace {

// Read from the desktop's audio thread too, hence atomic.
std::atomic<AudioMemory*> gBound{nullptr};

AudioMemory& M() {
    if (AudioMemory* m = gBound.load(std::memory_order_acquire)) return *m;
    static AudioMemory fallback;
    return fallback;
}

long long CurrentFrame() { return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0; }

std::uint64_t NewVoice() {
    std::lock_guard lock(M().mutex);
    return ++M().voice;
}

}  // namespace

void AudioJournal::Use(AudioMemory* memory) {
    if (memory) {
        // A game's journal is laid out in full when it is bound, each slot with room for a long clip
        // name and object path: the sounds of play, however many, then allocate nothing.
        std::lock_guard lock(memory->mutex);
        if (memory->ring.empty()) {
            memory->ring.resize(kCapacity);
            for (AudioPlay& p : memory->ring) {
                p.clip.reserve(kClipRoom);
                p.sourcePath.reserve(kPathRoom);
            }
        }
    }
    gBound.store(memory, std::memory_order_release);
}

// ---- clips --------------------------------------------------------------------------------------

float AudioClips::Length(const AudioClip& clip) {
    std::lock_guard lock(M().mutex);
    auto it = M().lengths.find(clip.name);
    return it == M().lengths.end() ? kDefaultLength : it->second;
}

void AudioClips::SetLength(const std::string& clipName, float seconds) {
    std::lock_guard lock(M().mutex);
    M().lengths[clipName] = std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultLength;
}

void AudioClips::Reset() {
    std::lock_guard lock(M().mutex);
    M().lengths.clear();
}

// ---- journal ------------------------------------------------------------------------------------

namespace {

template <class Visit>
void ForEachPlay(Visit&& visit) {
    for (size_t i = 0; i < M().count; ++i) visit(M().ring[(M().head + i) % M().ring.size()]);
}

// The slot the next play goes to (the lock is held).
AudioPlay& NextSlot() {
    if (M().count == AudioJournal::kCapacity) {
        AudioPlay& oldest = M().ring[M().head];
        M().head = (M().head + 1) % M().ring.size();
        return oldest;
    }
    if (M().count == M().ring.size()) {
        // Never wrapped since it last grew or was cleared: the ring grows at its end.
        M().ring.emplace_back();
        return M().ring[M().count++];
    }
    return M().ring[(M().head + M().count++) % M().ring.size()];
}

}  // namespace

std::vector<AudioPlay> AudioJournal::All() {
    std::lock_guard lock(M().mutex);
    std::vector<AudioPlay> out;
    ForEachPlay([&](const AudioPlay& p) { out.push_back(p); });
    return out;
}

std::vector<AudioPlay> AudioJournal::Since(std::uint64_t seq) {
    std::lock_guard lock(M().mutex);
    std::vector<AudioPlay> out;
    ForEachPlay([&](const AudioPlay& p) {
        if (p.seq > seq) out.push_back(p);
    });
    return out;
}

std::uint64_t AudioJournal::lastSeq() {
    std::lock_guard lock(M().mutex);
    return M().seq;
}

std::vector<AudioPlay> AudioJournal::PlaysOf(const std::string& clipName) {
    std::lock_guard lock(M().mutex);
    std::vector<AudioPlay> out;
    ForEachPlay([&](const AudioPlay& p) {
        if (p.kind != AudioPlay::Kind::Stop && p.clip == clipName) out.push_back(p);
    });
    return out;
}

void AudioJournal::Clear() {
    std::lock_guard lock(M().mutex);
    // The slots stay for reuse; a cleared ring starts again at its first slot.
    M().head = 0;
    M().count = 0;
}

void AudioJournal::Record(AudioPlay play) {
    Slot slot;
    const std::uint64_t seq = slot->seq;
    const long long frame = slot->frame;
    *slot.operator->() = std::move(play);
    slot->seq = seq;
    slot->frame = frame;
}

AudioJournal::Slot::Slot() {
    const long long frame = CurrentFrame();
    M().mutex.lock();
    AudioPlay& p = NextSlot();
    p.seq = ++M().seq;
    p.kind = AudioPlay::Kind::Play;
    p.clip.clear();
    p.volume = 1;
    p.pitch = 1;
    p.spatialBlend = 0;
    p.loop = false;
    p.muted = false;
    p.position = Vec3(0, 0, 0);
    p.minDistance = 1;
    p.maxDistance = 500;
    p.sourcePath.clear();
    p.voice = 0;
    p.frame = frame;
    play_ = &p;
}

AudioJournal::Slot::~Slot() { M().mutex.unlock(); }

// ---- source -------------------------------------------------------------------------------------

namespace {
std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> all;
    return all;
}
}  // namespace

AudioSource::AudioSource() { Sources().push_back(this); }

AudioSource::~AudioSource() { std::erase(Sources(), this); }

AudioSource* AudioSource::PlayingVoice(std::uint64_t voice) {
    if (voice == 0) return nullptr;
    for (AudioSource* s : Sources())
        if (s->voice() == voice) return s;
    return nullptr;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || clip.empty()) return;
    if (playing_) Stop();
    voice_ = NewVoice();
    playing_ = true;
    elapsed_ = 0;
    AudioJournal::Slot p;
    p->kind = AudioPlay::Kind::Play;
    p->clip = clip.name;
    p->volume = volume;
    p->pitch = pitch;
    p->spatialBlend = spatialBlend;
    p->loop = loop;
    p->muted = mute;
    p->position = transform().position();
    p->minDistance = minDistance;
    p->maxDistance = maxDistance;
    gameObject().AppendPath(p->sourcePath);
    p->voice = voice_;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || oneShot.empty()) return;
    const std::uint64_t voice = NewVoice();
    AudioJournal::Slot p;
    p->kind = AudioPlay::Kind::OneShot;
    p->clip = oneShot.name;
    p->volume = volume * volumeScale;
    p->pitch = pitch;
    p->spatialBlend = spatialBlend;
    p->muted = mute;
    p->position = transform().position();
    p->minDistance = minDistance;
    p->maxDistance = maxDistance;
    gameObject().AppendPath(p->sourcePath);
    p->voice = voice;
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    elapsed_ = 0;
    AudioJournal::Slot p;
    p->kind = AudioPlay::Kind::Stop;
    p->clip = clip.name;
    gameObject().AppendPath(p->sourcePath);
    p->voice = voice_;
}

void AudioSource::PlayClipAtPoint(const AudioClip& atPoint, const Vec3& position, float volume) {
    if (atPoint.empty()) return;
    const std::uint64_t voice = NewVoice();
    AudioJournal::Slot p;
    p->kind = AudioPlay::Kind::AtPoint;
    p->clip = atPoint.name;
    p->volume = volume;
    p->spatialBlend = 1;
    p->position = position;
    p->voice = voice;
}

void AudioSource::PlayClipFlat(const AudioClip& flat, float volume) {
    if (flat.empty()) return;
    const std::uint64_t voice = NewVoice();
    AudioJournal::Slot p;
    p->kind = AudioPlay::Kind::OneShot;
    p->clip = flat.name;
    p->volume = volume;
    p->spatialBlend = 0;
    p->voice = voice;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

// A source switched off falls silent (the low-health warning stops when its source is disabled).
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!playing_) return;
    const float length = AudioClips::Length(clip);
    elapsed_ += Engine::Current().time().unscaledDeltaTime * std::fabs(pitch);
    if (elapsed_ < length) return;
    if (loop) {
        elapsed_ = std::fmod(elapsed_, length);
    } else {
        playing_ = false;  // ran out by itself: nothing for the desktop to stop
        elapsed_ = 0;
    }
}

void RegisterAudioSource(Registry& r) {
    r.Add<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip, "the clip asset it plays, as \"clip:NAME\"")
        .Field("volume", &AudioSource::volume, "level 0..1, multiplied by the one-shot scale of each play")
        .Field("pitch", &AudioSource::pitch, "playback speed and pitch; 1 as recorded, 2 an octave up")
        .Field("spatialBlend", &AudioSource::spatialBlend,
               "0 the same level everywhere, 1 fully positional (fades with distance)")
        .Field("loop", &AudioSource::loop, "the clip repeats until stopped")
        .Field("playOnAwake", &AudioSource::playOnAwake,
               "plays its clip each time it becomes enabled on an active object")
        .Field("mute", &AudioSource::mute, "silent while true, though it keeps playing")
        .Field("minDistance", &AudioSource::minDistance,
               "a positional sound is at full level this close, units; it fades out to maxDistance")
        .Field("maxDistance", &AudioSource::maxDistance, "a positional sound is silent past this distance, units")
        .Handler("Play", &AudioSource::Play)
        .Handler("Stop", &AudioSource::Stop);
}

}  // namespace engine
