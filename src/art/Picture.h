#pragma once
// The art generator's pictures: RGBA, rows top to bottom, and their PNG bytes. Standalone on purpose:
// the generator runs with no window, no engine and no game.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // 4 bytes a pixel

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    // Colour components in 0..1, clamped.
    void Set(int x, int y, float r, float g, float b, float a = 1);
};

// The picture as a PNG file's bytes (empty when libpng fails). The same picture always gives the same
// bytes with one libpng.
std::string EncodePng(const Picture& picture);

}  // namespace art
