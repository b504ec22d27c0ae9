#include "platform/engine/Random.h"

#include <sstream>

namespace engine {

namespace {
RandomGenerator* g_bound = nullptr;
}  // namespace

void Random::Use(RandomGenerator* generator) { g_bound = generator; }

std::mt19937& Random::Gen() {
    if (g_bound) return g_bound->gen;
    static RandomGenerator fallback;
    return fallback.gen;
}

void Random::Seed(uint64_t seed) { Gen().seed(static_cast<uint32_t>(seed ^ (seed >> 32))); }

uint32_t Random::Next() { return Gen()(); }

uint64_t Random::Fingerprint() {
    std::ostringstream state;
    state << Gen();
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : state.str()) h = (h ^ c) * 1099511628211ull;
    return h;
}

float Random::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

}  // namespace engine
