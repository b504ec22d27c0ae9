#pragma once
// The effects of gunfire and blasts, drawn with the engine's simple shapes and particles: a muzzle
// flash and a tracer for each shot, a brass casing thrown out of the gun, bullet marks where shots
// strike walls and floors (the newest maxMarks kept), blood puffs where they strike flesh, and the
// flash, fire and smoke of an explosion.
//
// Every shape comes from pools made when the component wakes, as objects at the root of its scene, so
// a long fight allocates nothing; a pool that runs short reuses its oldest piece. The effects use no
// random numbers (their variety comes from a counter), so they leave the game's random sequence alone.
#include <array>
#include <deque>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"

namespace engine {
class ParticleSystem;
class MeshRenderer;
}

namespace kit {

class ImpactEffects : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> impactParticles;  // moved to each impact and emitted there
    int particlesPerImpact = 6;
    int maxMarks = 32;  // bullet marks kept for the drawer, oldest dropped first
    bool showEffects = true;  // flashes, tracers, casings, marks and smoke; off leaves only the records

    // A shot leaves the muzzle towards `end` (where it struck, or as far as it flew); a gun that
    // throws out its empty case sends it along `eject`.
    // The flash is about flashSize across (the player's own gun, right before the eye, wants less).
    void ShotFired(const engine::Vec3& muzzle, const engine::Vec3& end, const engine::Vec3& eject, bool casing = true,
                   float flashSize = 0.14f);
    // Where a shot struck: particles, and a bullet mark on hard surfaces or a blood puff on flesh (a
    // surface tagged "Flesh").
    void ImpactAt(const engine::Vec3& point, const engine::Vec3& normal, engine::GameObject* surface);
    // A blast of that radius: a flash that swells and fades, fire and a cloud of smoke.
    void ExplosionAt(const engine::Vec3& point, float radius);

    int impactCount() const { return impactCount_; }
    int shotCount() const { return shotCount_; }
    int explosionCount() const { return explosionCount_; }
    const engine::Vec3& lastImpactPoint() const { return lastPoint_; }
    const std::deque<engine::Vec3>& marks() const { return marks_; }

    // The effects component of the running level: the last one awake (the player's).
    static ImpactEffects* Current();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    // One pooled shape with a time to live.
    struct Piece {
        engine::Ref<engine::GameObject> object;
        engine::MeshRenderer* renderer = nullptr;
        float age = 0, life = 0;
        engine::Vec3 velocity{0, 0, 0};
        float floorY = 0;
        bool live = false;
    };
    struct Puff {
        engine::Ref<engine::GameObject> object;
        engine::ParticleSystem* particles = nullptr;
    };
    void MakePools();
    Piece* Take(std::vector<Piece>& pool, size_t& next);
    void Show(Piece& p, float life);
    Puff& TakePuff(std::vector<Puff>& pool, size_t& next);
    void Mark(const engine::Vec3& point, const engine::Vec3& normal);

    int impactCount_ = 0, shotCount_ = 0, explosionCount_ = 0;
    engine::Vec3 lastPoint_{0, 0, 0};
    std::deque<engine::Vec3> marks_;

    bool pooled_ = false;
    int live_ = 0;  // pieces that still move or fade: nothing to do in a frame without any
    std::vector<Piece> flashes_, tracers_, casings_, marksPool_, blasts_;
    std::vector<Puff> blood_, smoke_, fire_;
    size_t nextFlash_ = 0, nextTracer_ = 0, nextCasing_ = 0, nextMark_ = 0, nextBlast_ = 0;
    size_t nextBlood_ = 0, nextSmoke_ = 0, nextFire_ = 0;
    unsigned variety_ = 0;
};

void RegisterImpactEffects(engine::Registry& r);

}  // namespace kit
