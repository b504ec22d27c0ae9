#pragma once
// Plays what the engine's audio journal records through SDL audio.
#include <SDL.h>

#include <cstdint>

#include "desktop/Assets.h"
#include "desktop/Audio.h"
#include "platform/engine/media/AudioSource.h"

namespace desktop {

class SoundOutput {
public:
    // Opens the default device; without one the game runs silent (one log line says so).
    SoundOutput(AssetStore& assets, bool openDevice);
    ~SoundOutput();

    // Turns the journal entries since the last call into voices. The listener is the main camera.
    void Update();
    void Pause(bool paused);
    Mixer& mixer() { return mixer_; }
    const Mixer& mixer() const { return mixer_; }
    // The player's volumes, 0..1: the master on everything, music on the game's music clips, effects
    // on the rest; they apply at once, to what plays already too.
    void SetVolumes(float master, float music, float effects) { mixer_.SetVolumes(master, music, effects); }
    float musicVolume() const { return mixer_.musicVolume(); }
    float effectsVolume() const { return mixer_.effectsVolume(); }
    bool hasDevice() const { return device_ != 0; }

    struct Placement {
        float volume = 1;
        float pan = 0;
    };
    // How loud a play is heard and from which side, for a listener at a place facing along its right
    // vector's left.
    static Placement Place(const engine::AudioPlay& play, const engine::Vec3& listener, const engine::Vec3& listenerRight);

private:
    static void Callback(void* self, Uint8* stream, int len);
    AssetStore& assets_;
    Mixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    std::uint64_t lastSeq_ = 0;
};

}  // namespace desktop
