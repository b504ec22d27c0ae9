#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The generator itself: the application owns one and binds it with Random::Use.
struct RandomGenerator {
    std::mt19937 gen{12345u};
};

// The one random generator of the game. Seeded from the command line so that a run can be repeated
// bit for bit; the distributions are our own so the sequence does not depend on the standard library.
class Random {
public:
    static void Seed(uint64_t seed);
    static float Value();                    // [0, 1]
    static float Range(float min, float max);  // [min, max]
    static int Range(int min, int maxExclusive);  // [min, max), min when the range is empty
    static uint32_t Next();

    static void Use(RandomGenerator* generator);  // null: back to the process-wide generator
    // A fingerprint of the generator's whole state, for the state hash of replays: two runs that
    // drew the same numbers from the same seed give the same value.
    static uint64_t Fingerprint();

private:
    static std::mt19937& Gen();
};

}  // namespace engine
