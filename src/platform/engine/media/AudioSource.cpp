/*
 * Writes sounds that start or are stopped into a bounded ring of entries in the bound AudioMemory,
 * where readers pick them up by sequence number. A play draws a voice number, opens a Slot and
 * fills in the entry; the Slot holds the memory's lock from its construction to its destruction. A
 * source also counts its own playing time against the clip's length, so a clip that does not loop
 * ends without an entry. AudioJournal::Use has to bind a memory first, or plays are logged as
 * errors and dropped.
 */
#include "platform/engine/media/AudioSource.h"

#include <cmath>
#include <map>
#include <atomic>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {

// Read from the desktop's audio thread too, hence atomic.
std::atomic<AudioMemory*> gBound{nullptr};

// With nothing bound each call logs an error line: plays go unrecorded, reads find none.
AudioMemory* M() {
    // Pairs with the release store in AudioJournal::Use: a thread that sees the pointer also sees
    // the ring laid out before it was published.
    AudioMemory* m = gBound.load(std::memory_order_acquire);
    if (!m) Log::Error("audio: no application's services are bound; the play is not recorded");
    return m;
}

long long CurrentFrame() { return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0; }

// Returns 0 when nothing is bound, a number for which PlayingVoice finds no source.
std::uint64_t NewVoice() {
    AudioMemory* m = M();
    if (!m) return 0;
    std::lock_guard lock(m->mutex);
    return ++m->voice;
}

}  // namespace

void AudioJournal::Use(AudioMemory* memory) {
    if (memory) {
        // A game's journal is laid out in full when it is bound, each slot with room for a long clip
        // name and object path: the sounds of play, however many, then allocate nothing.
        std::lock_guard lock(memory->mutex);
        // Only an empty ring is laid out, so binding the same memory again keeps its entries.
        if (memory->ring.empty()) {
            memory->ring.resize(kCapacity);
            for (AudioPlay& p : memory->ring) {
                p.clip.reserve(kClipRoom);
                p.sourcePath.reserve(kPathRoom);
            }
        }
    }
    // Published last, after the ring is ready. A null memory unbinds the journal.
    gBound.store(memory, std::memory_order_release);
}

// ---- clips --------------------------------------------------------------------------------------

float AudioClips::Length(const AudioClip& clip) {
    AudioMemory* m = M();
    if (!m) return kDefaultLength;
    std::lock_guard lock(m->mutex);
    auto it = m->lengths.find(clip.name);
    return it == m->lengths.end() ? kDefaultLength : it->second;
}

void AudioClips::SetLength(const std::string& clipName, float seconds) {
    AudioMemory* m = M();
    if (!m) return;
    std::lock_guard lock(m->mutex);
    // NaN, infinite, zero and negative lengths are replaced by the default. AudioSource::Update
    // divides by the length through fmod, and a zero there would turn the elapsed time into NaN.
    m->lengths[clipName] = std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultLength;
}

void AudioClips::Reset() {
    AudioMemory* m = M();
    if (!m) return;
    std::lock_guard lock(m->mutex);
    m->lengths.clear();
}

// ---- journal ------------------------------------------------------------------------------------

namespace {

template <class Visit>
void ForEachPlay(const AudioMemory& m, Visit&& visit) {
    // head is the oldest entry and the index wraps: in a ring of 4 with head 3 and count 3 the
    // visit goes 3, 0, 1. An empty ring never reaches the modulo.
    for (size_t i = 0; i < m.count; ++i) visit(m.ring[(m.head + i) % m.ring.size()]);
}

// The slot the next play goes to (the lock is held).
AudioPlay& NextSlot(AudioMemory& m) {
    // When full, the oldest entry is given up for the new one and head moves to the next oldest;
    // count stays at the capacity.
    if (m.count == AudioJournal::kCapacity) {
        AudioPlay& oldest = m.ring[m.head];
        m.head = (m.head + 1) % m.ring.size();
        return oldest;
    }
    if (m.count == m.ring.size()) {
        // Never wrapped since it last grew or was cleared: the ring grows at its end.
        m.ring.emplace_back();
        return m.ring[m.count++];
    }
    // The first free slot after the newest entry: head 0 and count 5 give slot 5, and count
    // becomes 6.
    return m.ring[(m.head + m.count++) % m.ring.size()];
}

// The plays that pass a filter, oldest first.
template <class Keep>
std::vector<AudioPlay> Plays(Keep&& keep) {
    // The filter runs under the lock, so it should stay short and not call back into the journal.
    // The results are copies, usable after the lock is released.
    std::vector<AudioPlay> out;
    AudioMemory* m = M();
    if (!m) return out;
    std::lock_guard lock(m->mutex);
    ForEachPlay(*m, [&](const AudioPlay& p) {
        if (keep(p)) out.push_back(p);
    });
    return out;
}

}  // namespace

std::vector<AudioPlay> AudioJournal::All() {
    return Plays([](const AudioPlay&) { return true; });
}

// Strictly newer than seq, so a reader can pass the last number it handled. Entries already
// overwritten in the ring are not returned.
std::vector<AudioPlay> AudioJournal::Since(std::uint64_t seq) {
    return Plays([seq](const AudioPlay& p) { return p.seq > seq; });
}

std::uint64_t AudioJournal::lastSeq() {
    AudioMemory* m = M();
    if (!m) return 0;
    std::lock_guard lock(m->mutex);
    return m->seq;
}

// Stop entries carry the clip's name too, so they are excluded by kind.
std::vector<AudioPlay> AudioJournal::PlaysOf(const std::string& clipName) {
    return Plays([&](const AudioPlay& p) { return p.kind != AudioPlay::Kind::Stop && p.clip == clipName; });
}

void AudioJournal::Clear() {
    AudioMemory* m = M();
    if (!m) return;
    std::lock_guard lock(m->mutex);
    // The slots stay for reuse; a cleared ring starts again at its first slot.
    m->head = 0;
    // The sequence number is not reset, so a number kept from before the clear still works with
    // Since.
    m->count = 0;
}

void AudioJournal::Record(AudioPlay play) {
    Slot slot;
    // The move below overwrites the whole entry, so the number and frame the Slot assigned are
    // saved and put back; whatever the caller had in those two fields is ignored.
    const std::uint64_t seq = slot->seq;
    const long long frame = slot->frame;
    *slot.operator->() = std::move(play);
    slot->seq = seq;
    slot->frame = frame;
}

AudioJournal::Slot::Slot() : memory_(M()) {
    const long long frame = CurrentFrame();
    // Unbound: the play is written to a slot of this thread's own and forgotten.
    thread_local AudioPlay unrecorded;
    // The comma operator takes the lock before NextSlot touches the ring. The lock stays held
    // until the destructor, so a Slot should live briefly.
    AudioPlay& p = memory_ ? (memory_->mutex.lock(), NextSlot(*memory_)) : unrecorded;
    p.seq = memory_ ? ++memory_->seq : 0;
    p.kind = AudioPlay::Kind::Play;
    // A reused slot still holds an older play, so each field is set back to a default and callers
    // write only what differs. Clearing the strings, rather than replacing them, keeps their
    // reserved room.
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

AudioJournal::Slot::~Slot() {
    // Readers take the same lock, so they see the entry only after the caller has filled it in.
    if (memory_) memory_->mutex.unlock();
}

// ---- source -------------------------------------------------------------------------------------

// The sources of the current engine, so that a voice the desktop hears can be traced to its source.
AudioSource::AudioSource() {
    if (Engine::HasCurrent()) Engine::Current().Live<AudioSource>().push_back(this);
}

AudioSource::~AudioSource() {
    if (Engine::HasCurrent()) std::erase(Engine::Current().Live<AudioSource>(), this);
}

// Finds only voices begun by Play: the number drawn in PlayOneShot or the static plays is not
// stored in a source.
AudioSource* AudioSource::PlayingVoice(std::uint64_t voice) {
    if (voice == 0 || !Engine::HasCurrent()) return nullptr;
    for (AudioSource* s : Engine::Current().Live<AudioSource>())
        if (s->voice() == voice) return s;
    return nullptr;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || clip.empty()) return;
    // Must come before the new voice is drawn, because the Stop entry carries the old voice_.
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
    // Drawn before the Slot opens, since NewVoice takes the mutex the Slot then holds. The number
    // goes only into the entry: playing_, elapsed_ and voice_ stay as they are, so a later Stop
    // does not refer to this sound.
    const std::uint64_t voice = NewVoice();
    AudioJournal::Slot p;
    p->kind = AudioPlay::Kind::OneShot;
    p->clip = oneShot.name;
    // The source's own level scales the shot: volume 0.5 with a volumeScale of 0.5 records 0.25.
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
    // A source that is not playing, or whose clip ran out, adds no Stop entry.
    if (!playing_) return;
    playing_ = false;
    elapsed_ = 0;
    AudioJournal::Slot p;
    p->kind = AudioPlay::Kind::Stop;
    p->clip = clip.name;
    gameObject().AppendPath(p->sourcePath);
    p->voice = voice_;
}

// Needs no source, so the entry has an empty sourcePath and keeps the Slot's defaults: pitch 1,
// minDistance 1 and maxDistance 500.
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

// Recorded as a OneShot with an empty sourcePath; the position stays at the origin.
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
    // Unscaled time, so the count goes on while the game's time scale is 0. Pitch shortens the
    // run: a 3 second clip at pitch 2 ends after 1.5 seconds. The sign of the pitch does not
    // matter, and at pitch 0 the clip never runs out.
    elapsed_ += Engine::Current().time().unscaledDeltaTime * std::fabs(pitch);
    if (elapsed_ < length) return;
    if (loop) {
        // Keeps the overshoot: with a length of 2, 2.3 becomes 0.3. A new round adds no entry and
        // keeps the same voice.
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
