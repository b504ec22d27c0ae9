#pragma once
// Sound. Clips are named assets ("clip:pain_big"); sources play them. Nothing here makes a sound:
// every play goes into the audio journal, which tests read and the desktop turns into sound.
//
// A play from a source that is disabled or whose object is inactive does nothing, just as a player
// would hear nothing. A muted source still plays (and is journalled with muted = true) but is silent.
// Clip lengths are unknown headless: a clip lasts AudioClips::Length(name) seconds (1 s unless the
// desktop or a test sets it), and a playing voice advances by real frame time x |pitch|, so at pitch
// 0 (the game slowed to a stop) it holds.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"

namespace engine {

using AudioClip = Asset;

class AudioClips {
public:
    static constexpr float kDefaultLength = 1.0f;
    static float Length(const AudioClip& clip);
    static void SetLength(const std::string& clipName, float seconds);
    static void Reset();
};

struct AudioPlay {
    enum class Kind { Play, OneShot, AtPoint, Stop };
    std::uint64_t seq = 0;       // 1, 2, 3 ... in the order of the plays
    Kind kind = Kind::Play;
    std::string clip;            // asset name
    float volume = 1;            // the source's volume x the one-shot scale (or the point volume)
    float pitch = 1;
    float spatialBlend = 0;      // 0 flat, 1 fully positional
    bool loop = false;
    bool muted = false;
    Vec3 position{0, 0, 0};      // world position of the source (or the point)
    float minDistance = 1;       // a positional sound is at full level this close, silent past maxDistance
    float maxDistance = 500;
    std::string sourcePath;      // object path of the source; "" for a clip played at a point
    std::uint64_t voice = 0;     // the voice a Stop ends; the voice a Play starts
    long long frame = 0;
};

// What the audio layer remembers of a run: the journal's plays, the voice counter and the clips'
// lengths. The application owns one and binds it with AudioJournal::Use; with none bound a
// process-wide one serves (platform unit tests).
struct AudioMemory {
    std::mutex mutex;  // the desktop may read the journal from its audio thread while the game writes it
    // A ring of plays: count entries from head on, oldest first. It grows to the journal's capacity
    // and then reuses its slots, strings and all.
    std::vector<AudioPlay> ring;
    size_t head = 0;
    size_t count = 0;
    std::uint64_t seq = 0;
    std::uint64_t voice = 0;
    std::map<std::string, float> lengths;
};

// Every play since the last clear, oldest first. Only the newest kCapacity entries are kept; seq keeps
// counting, so a reader that remembers the last seq it saw never reads an entry twice.
class AudioJournal {
public:
    static constexpr size_t kCapacity = 4096;
    static std::vector<AudioPlay> All();
    static std::vector<AudioPlay> Since(std::uint64_t seq);  // entries with a larger seq
    static std::uint64_t lastSeq();
    // The entries that played a clip of that name (Stops excluded).
    static std::vector<AudioPlay> PlaysOf(const std::string& clipName);
    static void Clear();
    static void Record(AudioPlay play);  // fills seq and frame
    // With none bound each call logs an error line: plays go unrecorded, reads find none.
    static void Use(AudioMemory* memory);
    static constexpr size_t kClipRoom = 48;   // characters each slot holds without allocating
    static constexpr size_t kPathRoom = 128;

    // A play written straight into the journal's own storage, which is reused once the journal is
    // full, so a game that plays sounds all the time does not allocate for them. The journal stays
    // locked while the slot lives: fill it and let it go (and take no voice meanwhile).
    class Slot {
    public:
        Slot();
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        AudioPlay* operator->() { return play_; }

    private:
        AudioMemory* memory_;  // null when none is bound
        AudioPlay* play_;
    };
};

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClip clip;
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;
    bool loop = false;
    bool playOnAwake = true;  // plays its clip each time it becomes enabled on an active object
    bool mute = false;
    float minDistance = 1;
    float maxDistance = 500;

    // Starts the clip on the source's own voice (restarting it if it plays).
    void Play();
    // Plays a clip once over whatever plays, at volume x volumeScale; does not touch isPlaying.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return elapsed_; }
    std::uint64_t voice() const { return playing_ ? voice_ : 0; }

    // The source whose own voice that is while it plays (the desktop follows its volume, pitch,
    // mute and position); null once it stopped or its source is gone.
    static AudioSource* PlayingVoice(std::uint64_t voice);

    // A clip played once at a world position, fully positional, from no source.
    static void PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume = 1);
    // A clip played once from no source, heard the same wherever the listener is (interface clicks).
    static void PlayClipFlat(const AudioClip& clip, float volume = 1);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0;
    std::uint64_t voice_ = 0;
};

void RegisterAudioSource(Registry& r);

}  // namespace engine
