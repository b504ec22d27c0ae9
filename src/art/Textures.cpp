/*
 * Paints the named textures and icons from code, with a seed as the only varying input.
 * MakeTexture finds the name in the table that Makers builds once, mixes a hash of the name into
 * the seed and runs the painter stored there. Surface painters pass a colour function to Paint,
 * which calls it for each pixel; icons pass a signed distance function and two colours to Icon,
 * which derives coverage and outline from the distance. Offsets such as s + 7 give one painter
 * several noise fields that do not share a seed.
 */
#include "art/Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "art/Noise.h"

namespace art {

namespace {

constexpr int kSurface = 128;
constexpr int kIcon = 64;
constexpr float kPi = 3.14159265f;

struct Rgb {
    float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
// The edges may be given in falling order, which turns the ramp round: Smooth(0.04, 0, x) is 1 at
// x = 0, 0.5 at 0.02 and 0 from 0.04 up. They must differ, or the division is by zero.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Fills a square picture from a function of (u, v) in 0..1.
Picture Paint(int size, const std::function<Rgb(float u, float v, int x, int y)>& f) {
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgb c = f((x + 0.5f) / size, (y + 0.5f) / size, x, y);
            p.Set(x, y, c.r, c.g, c.b, 1);
        }
    return p;
}

Picture Concrete(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int x, int y) {
        const float n = Fbm(u, v, 4, 5, s);
        const float speck = Rand01(x, y, s + 7) > 0.93f ? -0.08f : 0.0f;
        // Form-work seams: faint lines where the casting boards met.
        const float seam = std::fabs(v - 0.5f) < 0.006f ? -0.07f : 0.0f;
        // Cracks follow the line where this noise crosses 0.5: the full darkening of 0.12 on the
        // line, none from 0.015 away.
        const float crack = Smooth(0.015f, 0.0f, std::fabs(Fbm(u, v, 3, 3, s + 11) - 0.5f)) * -0.12f;
        const float k = 0.72f + (n - 0.5f) * 0.35f + speck + seam + crack;
        return Scale(Rgb{0.96f, 0.95f, 0.93f}, k);
    });
}

Picture Plaster(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int x, int y) {
        const float n = Fbm(u, v, 8, 4, s);
        const float stain = Smooth(0.55f, 0.8f, Fbm(u, v, 2, 3, s + 3)) * 0.12f;
        const float grit = (Rand01(x, y, s + 5) - 0.5f) * 0.05f;
        return Scale(Rgb{1.0f, 0.97f, 0.92f}, 0.86f + (n - 0.5f) * 0.12f - stain + grit);
    });
}

// A wooden crate's side: a frame of boards round the edge and a diagonal brace over planks.
Picture CrateWood(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int, int) {
        const Rgb light{0.93f, 0.78f, 0.56f}, dark{0.62f, 0.46f, 0.28f};
        const bool frame = u < 0.1f || u > 0.9f || v < 0.1f || v > 0.9f;
        const bool brace = std::fabs(u - v) < 0.07f;
        // Each board has its own axes. The side boards run along v and are tested first, so they
        // take the corners and the top and bottom boards fit between them; the frame also wins
        // over the brace.
        const float along = frame ? (u < 0.1f || u > 0.9f ? v : u) : (brace ? u + v : u);
        const float across = frame ? (u < 0.1f || u > 0.9f ? u : v) : v;
        // Board number, used to shift the noise seed and pick a tint, so the grain breaks at the
        // joints. Planks get 0 to 4; in the frame, 0.05 gives 0 and 0.95 gives 4.
        const int plank = static_cast<int>(across * 5);
        const float grain = std::sin((along * 40 + Fbm(u, v, 4, 3, s + plank) * 6) * kPi) * 0.5f + 0.5f;
        Rgb c = Mix(dark, light, 0.45f + grain * 0.35f + Rand01(plank, 0, s) * 0.2f);
        // The distance to the nearest whole number is zero at the joints, v = 0.2, 0.4 and so on.
        // The line fades out within 0.04 of a plank, about one pixel.
        const float gap = frame || brace ? 0 : Smooth(0.04f, 0.0f, std::fabs(across * 5 - std::round(across * 5)));
        const float edge = (frame && (std::fabs(u - 0.1f) < 0.01f || std::fabs(u - 0.9f) < 0.01f ||
                                      std::fabs(v - 0.1f) < 0.01f || std::fabs(v - 0.9f) < 0.01f)) ||
                                   (brace && std::fabs(std::fabs(u - v) - 0.07f) < 0.012f)
                               ? 0.45f
                               : 0.0f;
        // Nail heads at the frame's corners.
        float nail = 0;
        for (float cx : {0.05f, 0.95f})
            for (float cy : {0.05f, 0.95f})
                if ((u - cx) * (u - cx) + (v - cy) * (v - cy) < 0.0004f) nail = 0.5f;
        // Gaps exist only off the frame and brace, and the nails lie clear of the edge lines, so
        // the three never add up; the darkest factor is 0.4, in a gap.
        c = Scale(c, 1 - gap * 0.6f - edge * 0.5f - nail);
        return c;
    });
}

// A shipping container's side: vertical corrugations, rivets and patches of rust.
Picture ContainerMetal(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int x, int y) {
        // Eight whole waves across, 16 pixels each, so the ribs meet at the left and right edges.
        const float rib = std::sin(u * 8 * 2 * kPi);
        const float shade = 0.86f + rib * 0.1f;
        const float rust = Smooth(0.62f, 0.75f, Fbm(u, v, 4, 5, s));
        // Shrinking u makes the noise change five times more slowly across than down, which draws
        // it out into horizontal streaks.
        const float streak = Fbm(u * 0.2f, v, 32, 2, s + 9) * 0.08f;
        Rgb c = Scale(Rgb{0.98f, 0.98f, 1.0f}, shade - streak + (Rand01(x, y, s) - 0.5f) * 0.03f);
        c = Mix(c, Rgb{0.55f, 0.3f, 0.16f}, rust * 0.8f);
        if (v < 0.04f || v > 0.96f) c = Scale(c, 0.7f);  // top and bottom rails
        return c;
    });
}

Picture Sand(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int x, int y) {
        const float ripple = std::sin((v * 6 + Fbm(u, v, 4, 3, s) * 1.5f) * 2 * kPi) * 0.04f;
        const float n = Fbm(u, v, 8, 4, s + 1);
        const float grain = (Rand01(x, y, s + 2) - 0.5f) * 0.12f;
        return Scale(Rgb{0.96f, 0.86f, 0.64f}, 0.9f + (n - 0.5f) * 0.2f + ripple + grain);
    });
}

Picture Grass(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int x, int y) {
        const float patch = Fbm(u, v, 4, 4, s);
        const float blades = Fbm(u * 4, v, 16, 3, s + 4);
        const float tip = Rand01(x, y, s + 6);
        Rgb c = Mix(Rgb{0.24f, 0.42f, 0.14f}, Rgb{0.52f, 0.7f, 0.26f}, Smooth(0.2f, 0.8f, blades * 0.6f + patch * 0.4f));
        c = Mix(c, Rgb{0.55f, 0.5f, 0.28f}, Smooth(0.68f, 0.8f, patch) * 0.6f);  // dry patches
        // One random number decides both cases, so a pixel is never lightened and darkened at
        // once.
        if (tip > 0.96f) c = Scale(c, 1.25f);
        if (tip < 0.04f) c = Scale(c, 0.7f);
        return c;
    });
}

Picture Bark(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int, int) {
        // Slowing v keeps the bends long, so the ridges run up the trunk; the sine is then moved
        // from -1..1 to 0..1 to serve as a mixing weight.
        const float ridges = std::sin((u * 10 + Fbm(u, v * 0.25f, 8, 3, s) * 2.5f) * 2 * kPi) * 0.5f + 0.5f;
        return Mix(Rgb{0.28f, 0.19f, 0.11f}, Rgb{0.55f, 0.42f, 0.28f}, ridges * 0.7f + Fbm(u, v, 16, 2, s + 1) * 0.3f);
    });
}

Picture Leaves(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int x, int y) {
        const float clumps = Fbm(u, v, 8, 4, s);
        // Integer division gives each 3 by 3 block of pixels one brightness: x = 3, 4 and 5 all
        // ask for cell 1.
        const float leaf = Rand01(x / 3, y / 3, s + 2);
        Rgb c = Mix(Rgb{0.12f, 0.28f, 0.09f}, Rgb{0.38f, 0.62f, 0.22f}, Smooth(0.3f, 0.75f, clumps));
        return Scale(c, 0.85f + leaf * 0.3f);
    });
}

// Woodland camouflage: three layers of blobs over khaki, with a cloth weave.
Picture Camouflage(uint32_t s, Rgb base, Rgb a, Rgb b, Rgb c) {
    return Paint(kSurface, [=](float u, float v, int x, int y) {
        Rgb col = base;
        // Later layers overwrite earlier ones, so the order of these tests decides which colour
        // wins where blobs overlap.
        if (Fbm(u, v, 4, 4, s) > 0.55f) col = a;
        if (Fbm(u, v, 4, 4, s + 100) > 0.6f) col = b;
        if (Fbm(u, v, 8, 3, s + 200) > 0.66f) col = c;
        const float weave = ((x + y) % 2 == 0 ? 0.03f : -0.03f) + (Rand01(x, y, s + 3) - 0.5f) * 0.05f;
        return Scale(col, 1 + weave);
    });
}

Picture Skin(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int x, int y) {
        const float n = Fbm(u, v, 8, 3, s);
        const float pore = (Rand01(x, y, s + 1) - 0.5f) * 0.03f;
        return Scale(Rgb{0.86f, 0.66f, 0.52f}, 0.95f + (n - 0.5f) * 0.1f + pore);
    });
}

Picture GunMetal(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int x, int y) {
        const float brushed = Fbm(u * 0.1f, v, 64, 2, s) * 0.12f;
        const float wear = Smooth(0.7f, 0.85f, Fbm(u, v, 4, 4, s + 2)) * 0.18f;
        return Scale(Rgb{0.4f, 0.41f, 0.44f}, 0.9f + brushed + wear + (Rand01(x, y, s + 1) - 0.5f) * 0.04f);
    });
}

// Top row the zenith, bottom row just below the horizon: a clear day with a haze at the horizon.
Picture Sky(uint32_t s) {
    return Paint(kSurface, [s](float u, float v, int, int) {
        const float h = 1 - v;  // 0 bottom, 1 top
        const Rgb zenith{0.27f, 0.5f, 0.85f}, horizon{0.78f, 0.86f, 0.93f}, ground{0.62f, 0.64f, 0.62f};
        // Both branches give the plain horizon colour at h = 0.48, so no step shows where they
        // meet.
        Rgb c = h < 0.48f ? Mix(ground, horizon, Smooth(0.38f, 0.48f, h)) : Mix(horizon, zenith, Smooth(0.48f, 0.95f, h));
        // A few soft clouds above the horizon.
        const float cloud = Smooth(0.58f, 0.75f, Fbm(u, v * 2, 4, 4, s)) * Smooth(0.5f, 0.6f, h) * 0.7f;
        return Mix(c, Rgb{1, 1, 1}, cloud);
    });
}

// ---- interface icons: coloured shapes with a dark outline, on transparent ----

using Shape = std::function<float(float x, float y)>;  // signed distance, negative inside; x, y in -1..1

Picture Icon(const Shape& shape, Rgb fill, Rgb rim) {
    Picture p(kIcon, kIcon);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) {
            // Rows run down the picture while shapes count y upwards, hence the flip: row 0 gives
            // fy of about 0.98.
            const float fx = (x + 0.5f) / kIcon * 2 - 1, fy = 1 - (y + 0.5f) / kIcon * 2;
            const float d = shape(fx, fy);
            const float px = 2.0f / kIcon;
            // Coverage falls from 1 to 0 between one pixel inside the edge and one outside, and is
            // 0.5 on it, which smooths the border.
            const float alpha = Smooth(px, -px, d);
            // Full rim colour from 0.07 inside the edge outwards, a little over two pixels;
            // further in, it blends into the fill within one more pixel.
            const float outline = Smooth(-0.07f - px, -0.07f, d);
            // Lit from the top left: lighter there, darker towards the bottom right.
            const float light = 1.1f - (fx - fy) * 0.12f;
            const Rgb c = Mix(Scale(fill, light), rim, outline);
            p.Set(x, y, c.r, c.g, c.b, alpha);
        }
    return p;
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// The first term is the distance outside the box, the second the negative depth inside. A point
// 0.3 and 0.4 past a corner gives 0.5; the centre of a box with half sizes 0.2 and 0.14 gives
// -0.14.
float BoxD(float x, float y, float cx, float cy, float hx, float hy) {
    const float dx = std::fabs(x - cx) - hx, dy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

float HeartD(float x, float y) {
    const float lobes = std::min(Circle(x, y, -0.38f, 0.3f, 0.42f), Circle(x, y, 0.38f, 0.3f, 0.42f));
    // The point: the region under two lines meeting at the bottom.
    const float tip = std::max(std::fabs(x) * 0.8f - (y + 0.8f) * 0.6f, y - 0.35f);
    // The minimum joins shapes, while the maximum keeps only what they share. The weights 0.8 and
    // 0.6 in tip form a unit vector, so its slanted sides give true distances; they meet at y =
    // -0.8.
    return std::min(lobes, tip);
}

float StarD(float x, float y) {
    const float a = std::atan2(x, y), r = std::hypot(x, y);
    // Folds the angle into one of five equal sectors, -pi/5 to pi/5, so one formula shapes all
    // five points: the radius is 0.87 at k = 0 and 0.42 at the sector's ends.
    const float k = std::fmod(a + kPi + kPi / 5, 2 * kPi / 5) - kPi / 5;
    const float edge = 0.42f + 0.45f * std::pow(std::cos(k * 2.5f), 6.0f);
    // Measured along the ray and not square to the edge, so the outline's width is only
    // approximate.
    return r - edge;
}

float GemD(float x, float y) {
    const float top = std::max(std::fabs(x) - 0.8f, y - 0.35f);
    const float body = std::max(std::max(top, -y - 0.9f + std::fabs(x) * 1.1f), std::fabs(x) + y - 1.15f);
    return std::max(body, -(y + 0.9f));
}

float LockD(float x, float y) {
    const float body = BoxD(x, y, 0, -0.3f, 0.62f, 0.5f);
    // The absolute value turns the circle into a ring 0.22 thick, and the second term cuts it off
    // below y = 0.2, where the body's top lies.
    const float shackle = std::max(std::fabs(Circle(x, y, 0, 0.25f, 0.42f)) - 0.11f, -(y - 0.2f));
    return std::min(body, shackle);
}

float GrenadeD(float x, float y) {
    const float body = Circle(x, y, 0, -0.18f, 0.62f);
    const float top = BoxD(x, y, 0, 0.52f, 0.2f, 0.14f);
    const float lever = BoxD(x, y, 0.25f, 0.56f, 0.28f, 0.06f);
    return std::min({body, top, lever});
}

float SkullD(float x, float y) {
    const float head = std::min(Circle(x, y, 0, 0.15f, 0.7f), BoxD(x, y, 0, -0.5f, 0.35f, 0.25f));
    const float eyes = std::min(Circle(x, y, -0.27f, 0.1f, 0.17f), Circle(x, y, 0.27f, 0.1f, 0.17f));
    // Negating a distance swaps inside and outside, so this cuts the eyes out of the head and
    // leaves them transparent.
    return std::max(head, -eyes);
}

float CrossD(float x, float y) {
    // A crosshair's four arms and a ring: the kill mark.
    const float ring = std::fabs(Circle(x, y, 0, 0, 0.6f)) - 0.09f;
    const float arms = std::min(BoxD(x, y, 0, 0, 0.95f, 0.07f), BoxD(x, y, 0, 0, 0.07f, 0.95f));
    return std::min(ring, std::max(arms, -Circle(x, y, 0, 0, 0.22f)));
}

Picture Coin(uint32_t) {
    Picture p = Icon([](float x, float y) { return Circle(x, y, 0, 0, 0.88f); }, {0.98f, 0.78f, 0.2f}, {0.55f, 0.36f, 0.05f});
    // An embossed inner ring.
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) {
            const float fx = (x + 0.5f) / kIcon * 2 - 1, fy = 1 - (y + 0.5f) / kIcon * 2;
            if (std::fabs(std::hypot(fx, fy) - 0.6f) < 0.04f) {
                uint8_t* px = p.at(x, y);
                for (int i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>(px[i] * 0.75f);
            }
        }
    return p;
}

// Built on the first call and kept for the life of the program. The map sorts by name, which fixes
// the order TextureNames gives out. The icon painters ignore their seed, so icons look the same
// for every seed.
const std::map<std::string, std::function<Picture(uint32_t)>>& Makers() {
    static const std::map<std::string, std::function<Picture(uint32_t)>> makers = {
        {"concrete", Concrete},
        {"plaster", Plaster},
        {"crate_wood", CrateWood},
        {"container_metal", ContainerMetal},
        {"sand", Sand},
        {"grass", Grass},
        {"bark", Bark},
        {"leaves", Leaves},
        {"camo", [](uint32_t s) {
             return Camouflage(s, {0.55f, 0.52f, 0.38f}, {0.32f, 0.38f, 0.2f}, {0.36f, 0.27f, 0.17f}, {0.12f, 0.12f, 0.1f});
         }},
        {"camo_friend", [](uint32_t s) {
             return Camouflage(s, {0.55f, 0.6f, 0.68f}, {0.33f, 0.38f, 0.5f}, {0.22f, 0.25f, 0.33f}, {0.85f, 0.87f, 0.9f});
         }},
        {"skin", Skin},
        {"gun_metal", GunMetal},
        {"sky", Sky},
        {"icon_heart", [](uint32_t) { return Icon(HeartD, {0.9f, 0.15f, 0.18f}, {0.4f, 0.02f, 0.05f}); }},
        {"icon_grenade", [](uint32_t) { return Icon(GrenadeD, {0.36f, 0.45f, 0.24f}, {0.1f, 0.13f, 0.06f}); }},
        {"icon_coin", Coin},
        {"icon_gem", [](uint32_t) { return Icon(GemD, {0.3f, 0.85f, 0.95f}, {0.05f, 0.3f, 0.45f}); }},
        {"icon_lock", [](uint32_t) { return Icon(LockD, {0.85f, 0.82f, 0.75f}, {0.3f, 0.28f, 0.24f}); }},
        {"icon_star", [](uint32_t) { return Icon(StarD, {1.0f, 0.85f, 0.2f}, {0.6f, 0.4f, 0.0f}); }},
        {"icon_headshot", [](uint32_t) { return Icon(SkullD, {0.95f, 0.93f, 0.88f}, {0.45f, 0.05f, 0.05f}); }},
        {"icon_kill", [](uint32_t) { return Icon(CrossD, {0.95f, 0.25f, 0.2f}, {0.35f, 0.0f, 0.0f}); }},
    };
    return makers;
}

}  // namespace

const std::vector<std::string>& TextureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, make] : Makers()) n.push_back(name);
        return n;
    }();
    return names;
}

Picture MakeTexture(const std::string& name, uint32_t seed) {
    const auto& m = Makers();
    auto it = m.find(name);
    if (it == m.end()) return {};
    // Each texture draws from its own stream, so adding one never changes the others.
    uint32_t h = 2166136261u;  // FNV-1a: the same on every machine, unlike std::hash
    // The cast keeps the hash the same whether char is signed or not; the unsigned multiplication
    // wraps at 32 bits.
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return it->second(seed ^ h);
}

}  // namespace art
