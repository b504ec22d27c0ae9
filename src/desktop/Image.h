#pragma once
// RGBA pictures on the desktop side: screenshots written to PNG, sprites read from PNG, and the
// built-in generated shapes (crosshair, hit marker, lock, star, joystick ...) that need no file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// false (with a reason in *error) when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const Rgba& image, std::string* error = nullptr);
// An empty picture (with a reason in *error) when the file is missing or not a PNG.
Rgba ReadPng(const std::filesystem::path& file, std::string* error = nullptr);

// The shapes the game's pictures fall back to. White on transparent so an image's colour tints them.
// Known names: crosshair, hitmarker, lock, star, joystick, joystick_knob, circle, ring, square,
// rounded, arrow, coin, gem, heart. Unknown names give an empty picture.
Rgba GenerateShape(const std::string& name, int size = 64);
bool IsKnownShape(const std::string& name);

}  // namespace desktop
