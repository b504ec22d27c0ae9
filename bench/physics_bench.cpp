// Ray casts against a level-sized field of colliders: 1,000 casts against 500 colliders per iteration.
// Target: at most 2 ms (median) for the 1,000 casts.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/Physics.h"

namespace {

using namespace engine;

constexpr int kColliders = 500;
constexpr int kRays = 1000;

// Crates, barrels, pillars and a few trigger zones scattered over a 200 x 20 x 200 area, on a few layers.
void BuildField(Engine& engine, std::mt19937& rng) {
    engine.CreateScene("Field");
    std::uniform_real_distribution<float> x(-100, 100), y(0, 20), size(0.5f, 4), angle(0, 360);
    for (int i = 0; i < kColliders; ++i) {
        GameObject& g = engine.CreateObject("C" + std::to_string(i));
        g.transform().SetLocalPosition({x(rng), y(rng), x(rng)});
        g.transform().SetLocalRotation(EulerDegrees({0, angle(rng), 0}));
        g.layer = i % 4 == 0 ? 8 : 0;
        switch (i % 3) {
            case 0: g.AddComponent<BoxCollider>().size = {size(rng), size(rng), size(rng)}; break;
            case 1: g.AddComponent<SphereCollider>().radius = size(rng) * 0.5f; break;
            default: {
                auto& c = g.AddComponent<CapsuleCollider>();
                c.radius = size(rng) * 0.3f;
                c.height = size(rng) * 2;
                break;
            }
        }
        if (i % 25 == 0) g.GetComponent<Collider>()->isTrigger = true;
    }
}

struct Ray {
    Vec3 origin, direction;
};

std::vector<Ray> MakeRays(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-100, 100), y(0, 20), d(-1, 1);
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i) {
        Vec3 dir{d(rng), d(rng) * 0.2f, d(rng)};
        if (glm::length(dir) < 1e-3f) dir = {1, 0, 0};
        rays.push_back({{x(rng), y(rng), x(rng)}, glm::normalize(dir)});
    }
    return rays;
}

// Casts as the game makes them: the placements were read once for the frame.
void Raycasts1000Against500(benchmark::State& state) {
    Engine engine;
    std::mt19937 rng(7);
    BuildField(engine, rng);
    const auto rays = MakeRays(rng);
    Physics::SyncTransforms();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        RaycastHit hit;
        for (const Ray& r : rays) hits += Physics::Raycast(r.origin, r.direction, 200.0f, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(Raycasts1000Against500)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same casts with one sync per batch after everything moved a little (a frame's worth of motion).
void Raycasts1000AfterEverythingMoved(benchmark::State& state) {
    Engine engine;
    std::mt19937 rng(7);
    BuildField(engine, rng);
    const auto rays = MakeRays(rng);
    std::vector<GameObject*> objects;
    engine.ForEachObject([&](GameObject& g) { objects.push_back(&g); });
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        for (GameObject* g : objects) g->transform().Translate({t > 0.5f ? -0.01f : 0.01f, 0, 0});
        Physics::SyncTransforms();
        RaycastHit hit;
        int hits = 0;
        for (const Ray& r : rays) hits += Physics::Raycast(r.origin, r.direction, 200.0f, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(Raycasts1000AfterEverythingMoved)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Every cast re-reads all placements first (automatic sync on): the price of never being stale.
void Raycasts1000WithAutoSync(benchmark::State& state) {
    Engine engine;
    std::mt19937 rng(7);
    BuildField(engine, rng);
    const auto rays = MakeRays(rng);
    Physics::SetAutoSyncTransforms(true);
    for (auto _ : state) {
        RaycastHit hit;
        int hits = 0;
        for (const Ray& r : rays) hits += Physics::Raycast(r.origin, r.direction, 200.0f, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(Raycasts1000WithAutoSync)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One fixed step with 100 falling bodies among the 500 colliders.
void FixedStepWith100Bodies(benchmark::State& state) {
    Engine engine;
    std::mt19937 rng(7);
    BuildField(engine, rng);
    GameObject& floor = engine.CreateObject("Floor");
    floor.transform().SetLocalPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {400, 1, 400};
    std::uniform_real_distribution<float> x(-100, 100), y(5, 25);
    for (int i = 0; i < 100; ++i) {
        GameObject& g = engine.CreateObject("Body" + std::to_string(i));
        g.transform().SetLocalPosition({x(rng), y(rng), x(rng)});
        g.AddComponent<Rigidbody>();
        g.AddComponent<SphereCollider>().radius = 0.3f;
    }
    for (auto _ : state) engine.Frame(0.02);
}
BENCHMARK(FixedStepWith100Bodies)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
