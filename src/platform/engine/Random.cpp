/*
 * Draws repeatable numbers from one Mersenne Twister that Use binds and Gen hands out. Both Range
 * overloads get their numbers through Next, so every draw moves the same shared state and shifts
 * later results. Fingerprint reads that state without advancing it.
 */
#include "platform/engine/Random.h"

#include <algorithm>
#include <sstream>

#include "platform/engine/Log.h"

namespace engine {

namespace {
RandomGenerator* g_bound = nullptr;
}  // namespace

void Random::Use(RandomGenerator* generator) { g_bound = generator; }

std::mt19937* Random::Gen() {
    if (!g_bound) Log::Error("random: no application's services are bound; the draw gives 0");
    return g_bound ? &g_bound->gen : nullptr;
}

void Random::Seed(uint64_t seed) {
    // Folds the high half into the low: 0x100000002 seeds with 2 ^ 1 = 3.
    if (std::mt19937* gen = Gen()) gen->seed(static_cast<uint32_t>(seed ^ (seed >> 32)));
}

uint32_t Random::Next() {
    std::mt19937* gen = Gen();
    return gen ? (*gen)() : 0;
}

uint64_t Random::Fingerprint() {
    std::mt19937* gen = Gen();
    if (!gen) return 0;
    std::ostringstream state;
    state << *gen;
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : state.str()) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A float holds 24 bits exactly, so the top value, 16777215 / 16777215, gives 1.
float Random::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int first, int secondExclusive) {
    // Returns before drawing, which also avoids a modulo by zero.
    if (first == secondExclusive) return first;
    const int64_t lo = std::min<int64_t>(first, secondExclusive);
    const int64_t hi = std::max<int64_t>(first, secondExclusive);
    const uint64_t span = static_cast<uint64_t>(hi - lo);
    // Range(5, 2) has span 3, so steps 0 to 2 give 5, 4 or 3.
    const int64_t step = static_cast<int64_t>(Next() % span);
    // Counted from the first bound, toward the second.
    return static_cast<int>(first < secondExclusive ? first + step : first - step);
}

}  // namespace engine
