/*
 * Simulates a simple particle emitter. Update feeds the frame time to Step, which ages and moves
 * the live particles, drops the expired ones and, while playing, turns the emission rate into
 * whole particles through Emit and Spawn. Stopping ends emission only; particles already out live
 * on until their lifetime is over.
 */
#include "platform/engine/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"

namespace engine {

namespace {

// Directions spread evenly over a sphere (a golden-angle spiral), taken in turn.
constexpr unsigned kDirections = 64;

// Heights step evenly from 0.984 at index 0 to -0.984 at index 63, and index 64 starts over. The
// max keeps rounding from giving sqrt a negative number.
Vec3 SpreadDirection(unsigned index) {
    const unsigned i = index % kDirections;
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kDirections;
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float phi = static_cast<float>(i) * 2.39996323f;
    return {std::cos(phi) * r, y, std::sin(phi) * r};
}

}  // namespace

void ParticleSystem::Play() {
    // Calling Play while already playing changes nothing; only a start from stopped resets the
    // clock and the owed fraction.
    if (!playing_) {
        playTime_ = 0;
        emitDebt_ = 0;
    }
    playing_ = true;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Spawn() {
    Particle p;
    p.position = transform().position();
    // Speed and lifetime are copied at birth, so later changes to the settings affect new
    // particles only.
    p.velocity = SpreadDirection(spawnIndex_++) * startSpeed;
    p.lifetime = startLifetime;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    // Stops silently at maxParticles; a zero or negative count emits nothing.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) Spawn();
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Done before emission, so expired particles make room under the cap and new ones start at age
    // 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    playTime_ += dt;
    // Carries fractions between frames: at 10 per second and 0.125 s steps the debt reads 1.25,
    // 1.5, 1.75, 2.0, emitting 1, 1, 1, 2.
    emitDebt_ += static_cast<double>(std::max(0.0f, rateOverTime)) * dt;
    // Frame times are floats: without the allowance 10 per second over 0.3 s would come to 2.9999.
    const double whole = std::floor(emitDebt_ + 1e-6);
    // The allowance can round up past the debt, leaving a tiny negative remainder; that becomes 0.
    emitDebt_ = std::max(0.0, emitDebt_ - whole);
    // Limited before the cast, so a huge rate or step cannot overflow the int.
    Emit(static_cast<int>(std::min(whole, static_cast<double>(maxParticles))));
    // Checked last, so the step that reaches duration still emits its share.
    if (!looping && playTime_ >= duration) playing_ = false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() { Step(Engine::Current().time().deltaTime); }

void RegisterParticleSystem(Registry& r) {
    r.Add<ParticleSystem>("ParticleSystem")
        .Field("rateOverTime", &ParticleSystem::rateOverTime, "particles emitted per second while playing")
        .Field("startLifetime", &ParticleSystem::startLifetime, "seconds a particle lives")
        .Field("startSpeed", &ParticleSystem::startSpeed, "speed of new particles, units per second")
        .Field("startSize", &ParticleSystem::startSize, "size of new particles, units")
        .Field("startColor", &ParticleSystem::startColor, "colour of new particles, r g b a in 0..1")
        .Field("maxParticles", &ParticleSystem::maxParticles, "most particles alive at once; further emission waits")
        .Field("playOnAwake", &ParticleSystem::playOnAwake,
               "starts playing each time it becomes enabled on an active object")
        .Field("looping", &ParticleSystem::looping, "keeps emitting after duration")
        .Field("duration", &ParticleSystem::duration, "a non-looping system stops emitting after this long, seconds")
        .Handler("Play", &ParticleSystem::Play)
        .Handler("Stop", &ParticleSystem::Stop);
}

}  // namespace engine
