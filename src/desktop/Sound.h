#pragma once
// Plays what the engine's audio journal records through SDL audio.
#include <SDL.h>

#include <cstdint>

#include "desktop/Assets.h"
#include "desktop/Audio.h"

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
    // The player's volumes, 0..1: the master on everything, music on looping sources (the level's and
    // the menu's music), effects on the rest.
    void SetVolumes(float master, float music, float effects) {
        mixer_.masterVolume = master;
        music_ = music;
        effects_ = effects;
    }
    float musicVolume() const { return music_; }
    float effectsVolume() const { return effects_; }
    bool hasDevice() const { return device_ != 0; }

private:
    static void Callback(void* self, Uint8* stream, int len);
    AssetStore& assets_;
    Mixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    std::uint64_t lastSeq_ = 0;
    float music_ = 1, effects_ = 1;
};

}  // namespace desktop
