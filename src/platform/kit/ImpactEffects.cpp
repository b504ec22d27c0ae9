/*
 * Draws shots, impacts and explosions from fixed pools of reusable objects, so heavy fire creates
 * nothing new after the first effect. Callers reach the component through Current and report an
 * event; the event is counted, then drawn if showEffects is on. Each pool is a ring: Take hands
 * out the next piece, the caller places it, and Show makes it visible and starts its life. Update
 * ages the pieces that have a lifetime and hides them when it ends, with live_ counting those so
 * idle frames cost nothing. Bullet marks have no lifetime and stay until the ring comes round to
 * them.
 */
#include "platform/kit/ImpactEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/physics/Physics.h"

namespace kit {

using engine::Color;
using engine::MeshRenderer;
using engine::Vec3;

namespace {

// Sizes of the pools: enough for a machine gun and a crowd firing back.
constexpr int kFlashes = 12, kTracers = 16, kCasings = 16, kBlasts = 3, kBloodPuffs = 6, kSmokeClouds = 3;
constexpr float kFlashLife = 0.05f, kTracerLife = 0.05f, kCasingLife = 1.4f, kBlastLife = 0.35f;
constexpr float kGravity = 9.8f;

// The list belongs to the running engine, so it may only be asked for while there is one. Awake
// appends to it, which leaves the newest component last.
std::vector<ImpactEffects*>& Live() { return engine::Engine::Current().Live<ImpactEffects>(); }

// A small spread from a counter, -1..1, the same every run.
float Wobble(unsigned n) { return static_cast<float>((n * 2654435761u) >> 16 & 0xFF) / 127.5f - 1.0f; }

}  // namespace

// Prefers the newest component that is active and enabled, then the newest of any kind. Null means
// no engine or no such component, and callers have to check for it.
ImpactEffects* ImpactEffects::Current() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    for (auto it = Live().rbegin(); it != Live().rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return Live().empty() ? nullptr : Live().back();
}

// The pools are made at the first effect, so a scene where nobody fires carries none of them.
void ImpactEffects::Awake() { Live().push_back(this); }

void ImpactEffects::OnDestroy() {
    // The engine may already be gone at shutdown, and the list with it.
    if (engine::Engine::HasCurrent()) std::erase(Live(), this);
    // The pooled objects are created on their own and not as children of this one, so they have to
    // be destroyed by hand.
    auto drop = [](auto& pool) {
        for (auto& p : pool)
            if (p.object) engine::Destroy(p.object.get());
        pool.clear();
    };
    drop(flashes_);
    drop(tracers_);
    drop(casings_);
    drop(marksPool_);
    drop(blasts_);
    drop(blood_);
    drop(smoke_);
    drop(fire_);
}

void ImpactEffects::MakePools() {
    // Pools are built once and never grow, so pointers and references to their pieces stay good
    // until OnDestroy.
    if (pooled_ || !engine::Engine::HasCurrent()) return;
    pooled_ = true;
    engine::Engine& e = engine::Engine::Current();
    auto shapes = [&](std::vector<Piece>& pool, int n, const char* name, MeshRenderer::Mesh mesh, Vec3 size, Color c,
                      bool glow = false) {
        pool.resize(static_cast<size_t>(std::max(0, n)));
        for (Piece& p : pool) {
            engine::GameObject& g = e.CreateObject(name);
            g.layer = 2;  // never in the way of a ray
            auto& r = g.AddComponent<MeshRenderer>();
            r.mesh = mesh;
            r.size = size;
            r.color = c;
            r.glow = glow;
            // Pieces start hidden; Show switches them on.
            r.SetEnabled(false);
            p.object = &g;
            p.renderer = &r;
        }
    };
    shapes(flashes_, kFlashes, "MuzzleFlash", MeshRenderer::Mesh::Sphere, {0.14f, 0.14f, 0.14f}, {1, 0.7f, 0.25f, 0.65f}, true);
    shapes(tracers_, kTracers, "Tracer", MeshRenderer::Mesh::Box, {0.012f, 0.012f, 1}, {1, 0.9f, 0.6f, 0.75f}, true);
    shapes(casings_, kCasings, "Casing", MeshRenderer::Mesh::Cylinder, {0.009f, 0.022f, 0.009f}, {0.8f, 0.62f, 0.25f, 1});
    // One mark object per allowed mark, up to 256. A negative maxMarks gives an empty pool, which
    // Mark and Take both handle.
    shapes(marksPool_, std::min(maxMarks, 256), "BulletMark", MeshRenderer::Mesh::Box, {0.07f, 0.07f, 0.004f},
           {0.08f, 0.07f, 0.06f, 0.9f});
    shapes(blasts_, kBlasts, "BlastFlash", MeshRenderer::Mesh::Sphere, {1, 1, 1}, {1, 0.7f, 0.3f, 0.8f}, true);
    auto puffs = [&](std::vector<Puff>& pool, int n, const char* name, Color c, float size, float speed, float life) {
        pool.resize(static_cast<size_t>(n));
        for (Puff& p : pool) {
            engine::GameObject& g = e.CreateObject(name);
            g.layer = 2;
            auto& ps = g.AddComponent<engine::ParticleSystem>();
            ps.playOnAwake = false;
            ps.looping = false;
            // No steady flow: particles appear only when an effect calls Emit.
            ps.rateOverTime = 0;
            ps.startColor = c;
            ps.startSize = size;
            ps.startSpeed = speed;
            ps.startLifetime = life;
            ps.maxParticles = 64;
            ps.Stop();
            p.object = &g;
            p.particles = &ps;
        }
    };
    puffs(blood_, kBloodPuffs, "BloodPuff", {0.6f, 0.03f, 0.02f, 1}, 0.06f, 1.2f, 0.35f);
    puffs(smoke_, kSmokeClouds, "Smoke", {0.35f, 0.34f, 0.33f, 1}, 0.4f, 0.9f, 2.5f);
    puffs(fire_, kSmokeClouds, "Fire", {1, 0.55f, 0.15f, 1}, 0.25f, 4.0f, 0.35f);
}

// Hands out pieces in turn, so a full pool gives up its oldest: the 13th flash reuses the first of
// 12. Null means an empty pool or a piece whose object is gone.
ImpactEffects::Piece* ImpactEffects::Take(std::vector<Piece>& pool, size_t& next) {
    if (pool.empty()) return nullptr;
    Piece& p = pool[next % pool.size()];
    next = (next + 1) % pool.size();
    if (!p.object || !p.renderer) return nullptr;
    // A piece taken while still showing leaves the count here, and Show adds it again. Every
    // successful Take therefore has to be followed by Show, or live_ no longer matches the pieces.
    if (p.live) --live_;
    return &p;
}

void ImpactEffects::Show(Piece& p, float life) {
    p.age = 0;
    p.life = life;
    // A life of 0 shows the piece without ageing it: Update skips it, and it isn't counted in
    // live_.
    p.live = life > 0;
    if (p.live) ++live_;
    p.renderer->SetEnabled(true);
}

ImpactEffects::Puff& ImpactEffects::TakePuff(std::vector<Puff>& pool, size_t& next) {
    // The modulo needs a pool with at least one puff, so MakePools has to come first.
    Puff& p = pool[next % pool.size()];
    next = (next + 1) % pool.size();
    return p;
}

void ImpactEffects::ShotFired(const Vec3& muzzle, const Vec3& end, const Vec3& eject, bool casing, float flashSize) {
    // Counted before the showEffects check, so the records hold even with drawing off.
    ++shotCount_;
    if (!showEffects) return;
    MakePools();
    ++variety_;
    const Vec3 path = end - muzzle;
    const float length = glm::length(path);
    // A shot that ends at the muzzle has no direction of its own; a fixed one avoids dividing by
    // zero.
    const Vec3 dir = length > 1e-4f ? path / length : Vec3(0, 0, 1);
    if (Piece* f = Take(flashes_, nextFlash_)) {
        f->object->transform().SetPosition(muzzle);
        // The size varies by up to 30% either way, so a flash of 0.14 runs from about 0.1 to 0.18.
        const float s = flashSize * (1.0f + 0.3f * Wobble(variety_));
        f->renderer->size = Vec3(s, s, s);
        Show(*f, kFlashLife);
    }
    if (length > 0.5f)
        if (Piece* t = Take(tracers_, nextTracer_)) {
            // A streak over the middle of the path, as a bullet seen for a frame.
            const float streak = std::min(length * 0.6f, 6.0f);
            // Places the middle of the streak. A path of 10 gives a streak of 6 centred at 4,
            // covering 1 to 7. A path of 1 gives 0.6 centred at 0.7, where the first limit stops
            // it exactly at the end point and not beyond.
            const float along = std::min(length - streak * 0.5f, 0.5f + length * 0.35f);
            t->object->transform().SetPosition(muzzle + dir * along);
            // Looking almost straight up or down, the usual up vector would be parallel to the
            // view and leave the roll undefined, so the x axis stands in. Mark does the same.
            t->object->transform().SetRotation(engine::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0)));
            t->renderer->size = Vec3(0.012f, 0.012f, streak);
            Show(*t, kTracerLife);
        }
    if (casing)
        if (Piece* c = Take(casings_, nextCasing_)) {
            c->object->transform().SetPosition(muzzle - dir * 0.25f);
            // The multipliers 7 and 13 give the sideways and upward speeds different spreads from
            // the same counter. Both fall between 1.3 and 1.9 for an eject of unit length.
            c->velocity = eject * (1.6f + 0.3f * Wobble(variety_ * 7)) + Vec3(0, 1.6f + 0.3f * Wobble(variety_ * 13), 0);
            // It falls to whatever is below, looked up once as it leaves the gun.
            c->floorY = muzzle.y - 1.6f;
            engine::RaycastHit below;
            if (engine::Physics::Raycast(muzzle, Vec3(0, -1, 0), 4.0f, below, ~((1 << 2) | (1 << 8) | (1 << 13))))
                c->floorY = below.point.y + 0.01f;
            Show(*c, kCasingLife);
        }
}

// Records the point, emits from the scene's own particle system if one is set, then draws either
// blood or a mark. The first two happen even with showEffects off.
void ImpactEffects::ImpactAt(const Vec3& point, const Vec3& normal, engine::GameObject* surface) {
    ++impactCount_;
    lastPoint_ = point;
    marks_.push_back(point);
    while (!marks_.empty() && static_cast<int>(marks_.size()) > std::max(0, maxMarks)) marks_.pop_front();
    if (engine::ParticleSystem* ps = impactParticles.get()) {
        ps->transform().SetPosition(point + normal * 0.02f);
        ps->Emit(particlesPerImpact);
    }
    if (!showEffects) return;
    MakePools();
    // A missing surface counts as a hard one and gets a mark. Flesh gets blood and no mark, since
    // a mark stays where it was put while a body moves on.
    const bool flesh = surface && surface->tag == "Flesh";
    if (flesh) {
        Puff& b = TakePuff(blood_, nextBlood_);
        if (b.object && b.particles) {
            b.object->transform().SetPosition(point + normal * 0.03f);
            b.particles->Emit(10);
        }
        return;
    }
    Mark(point, normal);
}

void ImpactEffects::Mark(const Vec3& point, const Vec3& normal) {
    if (marksPool_.empty()) return;
    Piece* m = Take(marksPool_, nextMark_);
    if (!m) return;
    const float n = glm::length(normal);
    const Vec3 facing = n > 1e-4f ? normal / n : Vec3(0, 1, 0);
    // Lifted slightly off the surface so the mark doesn't flicker against the wall behind it.
    m->object->transform().SetPosition(point + facing * 0.003f);
    m->object->transform().SetRotation(engine::LookRotation(facing, std::fabs(facing.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0)));
    Show(*m, 0);  // kept until a newer mark takes its place
}

void ImpactEffects::ExplosionAt(const Vec3& point, float radius) {
    ++explosionCount_;
    if (!showEffects) return;
    MakePools();
    if (Piece* b = Take(blasts_, nextBlast_)) {
        b->object->transform().SetPosition(point);
        // A blast doesn't move, so its velocity's x carries the final size for Update to read.
        b->velocity = Vec3(std::max(0.5f, radius), 0, 0);  // the size it swells to
        b->renderer->size = Vec3(0.2f);
        // The last use of this piece faded it out, so the opacity has to be set again.
        b->renderer->color.a = 0.85f;
        Show(*b, kBlastLife);
    }
    Puff& fire = TakePuff(fire_, nextFire_);
    if (fire.object && fire.particles) {
        fire.object->transform().SetPosition(point + Vec3(0, 0.3f, 0));
        // Speed grows with the radius so the fire fills a larger blast: a radius of 8 gives 7.2,
        // and small ones keep at least 2.
        fire.particles->startSpeed = std::max(2.0f, radius * 0.9f);
        fire.particles->Emit(40);
    }
    Puff& smoke = TakePuff(smoke_, nextSmoke_);
    if (smoke.object && smoke.particles) {
        smoke.object->transform().SetPosition(point + Vec3(0, 0.5f, 0));
        smoke.particles->startSpeed = std::max(0.6f, radius * 0.25f);
        smoke.particles->Emit(48);
    }
}

void ImpactEffects::Update() {
    if (live_ == 0) return;
    const float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    // Ages one pool and runs its step on the pieces still alive. Expiry is checked first, so a
    // step always sees an age below the life.
    auto age = [&](std::vector<Piece>& pool, auto&& step) {
        for (Piece& p : pool) {
            if (!p.live) continue;
            p.age += dt;
            if (p.age >= p.life) {
                p.live = false;
                --live_;
                p.renderer->SetEnabled(false);
                continue;
            }
            step(p);
        }
    };
    // Flashes and tracers don't change while shown; they only time out.
    age(flashes_, [](Piece&) {});
    age(tracers_, [](Piece&) {});
    age(casings_, [&](Piece& p) {
        engine::Transform& t = p.object->transform();
        Vec3 pos = t.position();
        // Both tests are needed: a casing at the top of its arc is slow too, but not on the floor.
        if (pos.y <= p.floorY && std::fabs(p.velocity.y) < 0.3f) return;  // at rest
        p.velocity.y -= kGravity * dt;
        pos += p.velocity * dt;
        if (pos.y < p.floorY) {
            // A little bounce, then it lies still.
            pos.y = p.floorY;
            // Each bounce keeps 30% of the upward speed: a hit at 5 units per second rebounds at
            // 1.5, then about 0.45, then 0.135, which is under the 0.3 that counts as rest.
            p.velocity = Vec3(p.velocity.x * 0.4f, -p.velocity.y * 0.3f, p.velocity.z * 0.4f);
        }
        t.SetPosition(pos);
        t.SetRotation(t.rotation() * glm::angleAxis(12.0f * dt, Vec3(1, 0, 0)));
    });
    age(blasts_, [](Piece& p) {
        const float x = p.age / p.life;
        // The square root makes it swell fast and then slow down. For a radius of 8 the size
        // starts near 2.4, reaches 6 at a quarter of its life and ends near 9.6, while the opacity
        // fades evenly to 0.
        const float s = p.velocity.x * (0.3f + 0.9f * std::sqrt(x));
        p.renderer->size = Vec3(s);
        p.renderer->color.a = 0.85f * (1.0f - x);
    });
}

// maxMarks sizes the mark pool at the first drawn effect; changing it later only alters how many
// points are kept in the record.
void RegisterImpactEffects(engine::Registry& r) {
    r.Add<ImpactEffects>("ImpactEffects")
        .Field("impactParticles", &ImpactEffects::impactParticles,
               "particle system moved to each bullet impact and emitted there")
        .Field("particlesPerImpact", &ImpactEffects::particlesPerImpact, "particles emitted at each impact")
        .Field("maxMarks", &ImpactEffects::maxMarks, "bullet marks kept on walls at once; the oldest goes first")
        .Field("showEffects", &ImpactEffects::showEffects,
               "draw muzzle flashes, tracers, casings, marks and smoke; off keeps only the records");
}

}  // namespace kit
