#pragma once
// Seeded, tileable noise for the generated textures: the same seed and coordinates always give the
// same value, on every machine (integer hashing, no library random generator).
#include <cmath>
#include <cstdint>

namespace art {

inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// 0..1 for a lattice point.
inline float Rand01(int x, int y, uint32_t seed) {
    return static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) >> 8) / 16777216.0f;
}

// Smooth value noise in 0..1 with `cells` lattice cells across a period of 1, wrapping at the period.
inline float ValueNoise(float u, float v, int cells, uint32_t seed) {
    const float x = u * cells, y = v * cells;
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    auto wrap = [cells](int i) { return ((i % cells) + cells) % cells; };
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = Rand01(wrap(x0), wrap(y0), seed), b = Rand01(wrap(x0 + 1), wrap(y0), seed);
    const float c = Rand01(wrap(x0), wrap(y0 + 1), seed), d = Rand01(wrap(x0 + 1), wrap(y0 + 1), seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal sum of octaves, 0..1, tileable.
inline float Fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(u, v, cells << i, seed + static_cast<uint32_t>(i) * 977u) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace art
