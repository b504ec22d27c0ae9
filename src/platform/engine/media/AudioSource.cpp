#include "platform/engine/media/AudioSource.h"

#include <cmath>
#include <map>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace engine {

namespace {

// The desktop may read the journal from its audio thread while the game writes it.
std::mutex gMutex;
// A ring of plays: gCount entries from gHead on, oldest first. It grows to kCapacity slots and then
// reuses them, strings and all.
std::vector<AudioPlay> gRing;
size_t gHead = 0;
size_t gCount = 0;
std::uint64_t gSeq = 0;
std::uint64_t gVoice = 0;
std::map<std::string, float> gLengths;

long long CurrentFrame() { return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0; }

std::uint64_t NewVoice() {
    std::lock_guard lock(gMutex);
    return ++gVoice;
}

}  // namespace

// ---- clips --------------------------------------------------------------------------------------

float AudioClips::Length(const AudioClip& clip) {
    std::lock_guard lock(gMutex);
    auto it = gLengths.find(clip.name);
    return it == gLengths.end() ? kDefaultLength : it->second;
}

void AudioClips::SetLength(const std::string& clipName, float seconds) {
    std::lock_guard lock(gMutex);
    gLengths[clipName] = std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultLength;
}

void AudioClips::Reset() {
    std::lock_guard lock(gMutex);
    gLengths.clear();
}

// ---- journal ------------------------------------------------------------------------------------

namespace {

template <class Visit>
void ForEachPlay(Visit&& visit) {
    for (size_t i = 0; i < gCount; ++i) visit(gRing[(gHead + i) % gRing.size()]);
}

// The slot the next play goes to (the lock is held).
AudioPlay& NextSlot() {
    if (gCount == AudioJournal::kCapacity) {
        AudioPlay& oldest = gRing[gHead];
        gHead = (gHead + 1) % gRing.size();
        return oldest;
    }
    if (gCount == gRing.size()) {
        // Never wrapped since it last grew or was cleared: the ring grows at its end.
        gRing.emplace_back();
        return gRing[gCount++];
    }
    return gRing[(gHead + gCount++) % gRing.size()];
}

}  // namespace

std::vector<AudioPlay> AudioJournal::All() {
    std::lock_guard lock(gMutex);
    std::vector<AudioPlay> out;
    ForEachPlay([&](const AudioPlay& p) { out.push_back(p); });
    return out;
}

std::vector<AudioPlay> AudioJournal::Since(std::uint64_t seq) {
    std::lock_guard lock(gMutex);
    std::vector<AudioPlay> out;
    ForEachPlay([&](const AudioPlay& p) {
        if (p.seq > seq) out.push_back(p);
    });
    return out;
}

std::uint64_t AudioJournal::lastSeq() {
    std::lock_guard lock(gMutex);
    return gSeq;
}

std::vector<AudioPlay> AudioJournal::PlaysOf(const std::string& clipName) {
    std::lock_guard lock(gMutex);
    std::vector<AudioPlay> out;
    ForEachPlay([&](const AudioPlay& p) {
        if (p.kind != AudioPlay::Kind::Stop && p.clip == clipName) out.push_back(p);
    });
    return out;
}

void AudioJournal::Clear() {
    std::lock_guard lock(gMutex);
    // The slots stay for reuse; a cleared ring starts again at its first slot.
    gHead = 0;
    gCount = 0;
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
    gMutex.lock();
    AudioPlay& p = NextSlot();
    p.seq = ++gSeq;
    p.kind = AudioPlay::Kind::Play;
    p.clip.clear();
    p.volume = 1;
    p.pitch = 1;
    p.spatialBlend = 0;
    p.loop = false;
    p.muted = false;
    p.position = Vec3(0, 0, 0);
    p.sourcePath.clear();
    p.voice = 0;
    p.frame = frame;
    play_ = &p;
}

AudioJournal::Slot::~Slot() { gMutex.unlock(); }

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
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Handler("Play", &AudioSource::Play)
        .Handler("Stop", &AudioSource::Stop);
}

}  // namespace engine
