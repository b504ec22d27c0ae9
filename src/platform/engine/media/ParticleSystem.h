#pragma once
// A particle emitter: while playing it emits rateOverTime particles per second of game time; Emit(n)
// adds n at once, playing or not. Each particle lives startLifetime seconds, starting at the emitter's
// world position and flying outwards at startSpeed along a fixed, evenly spread set of directions
// (deterministic: no random numbers are drawn). At most maxParticles live at once; extra emits are
// dropped. Everything freezes while the game is paused.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Registry;

class ParticleSystem : public Component {
public:
    float rateOverTime = 10;  // the emission rate's constant
    float startLifetime = 1;
    float startSpeed = 2;
    float startSize = 0.1f;
    Color startColor = kWhite;
    int maxParticles = 1000;
    bool playOnAwake = true;  // starts playing each time it becomes enabled on an active object
    bool looping = true;
    float duration = 5;       // a non-looping system stops emitting after this long

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
    };

    void Play();
    void Stop();    // stops emitting; live particles run out their lifetime
    void Clear();   // removes the live particles
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void Step(float dt);
    void OnEnable() override;
    void Update() override;

private:
    void Spawn();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0;
    double emitDebt_ = 0;
    unsigned spawnIndex_ = 0;
};

void RegisterParticleSystem(Registry& r);

}  // namespace engine
