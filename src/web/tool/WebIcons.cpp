// web-icons: the installable page's icons from the game's own art: the kill counter's crosshair on
// the soldiers' camouflage, at the sizes a phone's home screen asks for.
//   web-icons DIR
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "art/ArtSet.h"
#include "art/Picture.h"
#include "art/Textures.h"

namespace {

// Bilinear sample of a picture at u, v in 0..1 (wrapping when tiled).
void Sample(const art::Picture& p, float u, float v, bool tile, float out[4]) {
    const float x = u * p.width - 0.5f, y = v * p.height - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int xi, int yi) {
        if (tile) {
            xi = ((xi % p.width) + p.width) % p.width;
            yi = ((yi % p.height) + p.height) % p.height;
        } else {
            xi = xi < 0 ? 0 : xi >= p.width ? p.width - 1 : xi;
            yi = yi < 0 ? 0 : yi >= p.height ? p.height - 1 : yi;
        }
        return p.at(xi, yi);
    };
    for (int k = 0; k < 4; ++k) {
        const float top = at(x0, y0)[k] * (1 - fx) + at(x0 + 1, y0)[k] * fx;
        const float bottom = at(x0, y0 + 1)[k] * (1 - fx) + at(x0 + 1, y0 + 1)[k] * fx;
        out[k] = (top * (1 - fy) + bottom * fy) / 255.0f;
    }
}

art::Picture Icon(int size, const art::Picture& ground, const art::Picture& mark) {
    art::Picture icon(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float g[4], m[4] = {0, 0, 0, 0};
            Sample(ground, u * 2, v * 2, true, g);
            // The mark fills the middle three fifths: inside the safe zone of a round icon mask.
            const float mu = (u - 0.2f) / 0.6f, mv = (v - 0.2f) / 0.6f;
            if (mu >= 0 && mu <= 1 && mv >= 0 && mv <= 1) Sample(mark, mu, mv, false, m);
            const float shade = 0.55f;  // the camouflage darkened so the mark stands out
            icon.Set(x, y, g[0] * shade * (1 - m[3]) + m[0] * m[3], g[1] * shade * (1 - m[3]) + m[1] * m[3],
                     g[2] * shade * (1 - m[3]) + m[2] * m[3]);
        }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web-icons DIR\n");
        return 2;
    }
    const art::Picture ground = art::MakeTexture("camo", art::kDefaultSeed);
    const art::Picture mark = art::MakeTexture("icon_kill", art::kDefaultSeed);
    if (ground.width == 0 || mark.width == 0) {
        std::fprintf(stderr, "web-icons: the art set has no camo or icon_kill texture\n");
        return 1;
    }
    for (int size : {192, 512}) {
        const std::string file = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        const std::string png = art::EncodePng(Icon(size, ground, mark));
        std::ofstream out(file, std::ios::binary);
        out << png;
        if (png.empty() || !out) {
            std::fprintf(stderr, "web-icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
