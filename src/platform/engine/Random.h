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
    // [first, second) and, with the bounds the other way round, (second, first]: the second bound is
    // never drawn. Equal bounds give that value.
    static int Range(int first, int secondExclusive);
    static uint32_t Next();

    // With none bound each call logs an error line, draws 0 and changes nothing.
    static void Use(RandomGenerator* generator);
    // A fingerprint of the generator's whole state, for the state hash of replays: two runs that
    // drew the same numbers from the same seed give the same value.
    static uint64_t Fingerprint();

private:
    static std::mt19937* Gen();  // null (after the error line) when none is bound
};

}  // namespace engine
