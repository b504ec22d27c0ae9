/*
 * Turns pictures into PNG files and back through libpng, and draws small named icons from formulas
 * without any image file. Writing and reading both pass through 8-bit RGBA rows held in an Rgba,
 * and a libpng error jumps back into the function that called it, which frees the libpng structs
 * and reports failure. Icons come from two tables that map a name to a function over a square from
 * -1 to 1 with y up: one kind answers inside or outside, the other gives an opacity. GenerateShape
 * looks the name up and turns the answers into alpha over white.
 */
#include "desktop/Image.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace desktop {

namespace {
// Closes the handle on every way out of the PNG functions, including the returns taken after a
// libpng error has jumped back.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// libpng reports through these; the caller's message says what went wrong, so they stay quiet.
[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Returning lets libpng carry on after a warning; only PngError ends the read or write.
void PngWarning(png_structp, png_const_charp) {}
}  // namespace

bool WritePng(const std::filesystem::path& file, const Rgba& image, std::string* error) {
    // libpng reads width * 4 bytes straight from each row, so a short buffer would be read past
    // its end: a 2 x 3 picture needs 24 bytes. Checking before the file is opened leaves an
    // existing file untouched when the picture is refused.
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) {
        SetError(error, "no picture to write");
        return false;
    }
    File f(std::fopen(file.string().c_str(), "wb"));
    if (!f) {
        SetError(error, "cannot write " + file.string());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        SetError(error, "out of memory writing " + file.string());
        return false;
    }
    // setjmp gives 0 when first called and non-zero when PngError jumps back here, so this branch
    // runs only on failure. It has to come before the libpng calls below, which may raise an
    // error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        SetError(error, "failed writing " + file.string());
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

Rgba ReadPng(const std::filesystem::path& file, std::string* error) {
    File f(std::fopen(file.string().c_str(), "rb"));
    if (!f) {
        SetError(error, "cannot open " + file.string());
        return {};
    }
    // Checking the signature by hand separates a file that is no PNG, or is shorter than eight
    // bytes, from a damaged one.
    std::array<unsigned char, 8> sig{};
    if (std::fread(sig.data(), 1, sig.size(), f.get()) != sig.size() || png_sig_cmp(sig.data(), 0, sig.size())) {
        SetError(error, file.string() + " is not a PNG file");
        return {};
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        SetError(error, "out of memory reading " + file.string());
        return {};
    }
    Rgba out;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        SetError(error, file.string() + " is a damaged PNG file");
        return {};
    }
    png_init_io(png, f.get());
    // The signature is already consumed; without this libpng would look for it again in the bytes
    // that follow and fail.
    png_set_sig_bytes(png, static_cast<int>(sig.size()));
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // The size comes from the file, so it is bounded before memory is reserved for it: at most
    // 8192 x 8192 x 4 bytes, which is 256 MiB.
    if (w == 0 || h == 0 || w > 8192 || h > 8192) {
        png_destroy_read_struct(&png, &info, nullptr);
        SetError(error, file.string() + " has an unusable size");
        return {};
    }
    // Whatever the file holds comes out as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds opaque alpha only where the file has none; alpha it carries, or transparency expanded
    // above, is kept.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Fixes the row layout at four bytes per pixel, so the conversions must all be requested
    // before it.
    png_read_update_info(png, info);
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    // libpng writes through these pointers straight into out.pixels, which must not be resized
    // until the read ends. It gets all rows at once because an interlaced file visits them in
    // several passes.
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.at(0, static_cast<int>(y));
    png_read_image(png, rows.data());
    // Reads on to the file's end marker, so a file cut off after its last row still counts as
    // damaged.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

namespace {

// Coverage of a shape in unit coordinates (-1..1, y up), sampled 4x4 per pixel for soft edges.
using Coverage = bool (*)(float x, float y);

bool Crosshair(float x, float y) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    const bool arms = (ax < 0.07f && ay > 0.25f && ay < 0.95f) || (ay < 0.07f && ax > 0.25f && ax < 0.95f);
    return arms || (x * x + y * y < 0.012f);
}
// d1 and d2 are the distances to the two diagonals, so this is an X with its centre left open.
bool HitMarker(float x, float y) {
    const float d1 = std::fabs(x - y) / 1.4142f, d2 = std::fabs(x + y) / 1.4142f;
    const float r = std::sqrt(x * x + y * y);
    return r > 0.3f && r < 0.95f && (d1 < 0.07f || d2 < 0.07f);
}
bool Lock(float x, float y) {
    const bool body = std::fabs(x) < 0.62f && y > -0.9f && y < 0.1f;
    const float cx = x, cy = y - 0.1f;
    const float r = std::sqrt(cx * cx + cy * cy);
    const bool shackle = cy >= 0 && r > 0.28f && r < 0.45f;
    const bool keyhole = (x * x + (y + 0.3f) * (y + 0.3f) < 0.018f) || (std::fabs(x) < 0.05f && y < -0.3f && y > -0.65f);
    return (body && !keyhole) || shackle;
}
bool Star(float x, float y) {
    // Five-pointed star: inside when the radius is under the star's edge at this angle.
    const float r = std::sqrt(x * x + y * y);
    // The swapped arguments measure the angle from the upward axis. Dropping the sign and folding
    // into half a sector leaves one edge to test for all five points: 60 degrees becomes 72 - 60 =
    // 12.
    float a = std::atan2(x, y);  // 0 at the top point
    const float sector = 2.0f * 3.14159265f / 5.0f;
    a = std::fmod(std::fabs(a), sector);
    if (a > sector / 2) a = sector - a;
    const float outer = 0.95f, inner = 0.4f;
    // Edge from the point (angle 0, outer) to the notch (angle sector/2, inner), in polar-linear form.
    const float px = 0, py = outer;
    const float qx = inner * std::sin(sector / 2), qy = inner * std::cos(sector / 2);
    const float sx = r * std::sin(a), sy = r * std::cos(a);
    // The sign tells which side of the edge the folded point is on; the centre gives about -0.22,
    // so negative is inside.
    const float cross = (qx - px) * (sy - py) - (qy - py) * (sx - px);
    return cross <= 0;
}
bool Circle(float x, float y) { return x * x + y * y < 0.9f; }
bool Ring(float x, float y) {
    const float r2 = x * x + y * y;
    return r2 < 0.9f && r2 > 0.6f;
}
// A rifle scope's view: covered everywhere but the round lens.
bool Scope(float x, float y) { return x * x + y * y > 0.86f; }
bool Joystick(float x, float y) {
    const float r2 = x * x + y * y;
    return (r2 < 0.95f && r2 > 0.78f) || r2 < 0.12f;
}
bool Square(float x, float y) { return std::fabs(x) <= 1 && std::fabs(y) <= 1; }
// Measures the distance beyond an inner square of half-width 0.7, which rounds the corners with
// radius 0.3. At (0.9, 0.9) the sum is 0.08, under 0.09, so it is covered.
bool Rounded(float x, float y) {
    const float k = 0.7f;
    const float dx = std::max(std::fabs(x) - k, 0.0f), dy = std::max(std::fabs(y) - k, 0.0f);
    return dx * dx + dy * dy < (1 - k) * (1 - k);
}
bool Arrow(float x, float y) {
    const bool head = y > 0 && std::fabs(x) < (0.9f - y) * 0.9f;
    const bool shaft = y <= 0 && y > -0.9f && std::fabs(x) < 0.25f;
    return head || shaft;
}
bool Coin(float x, float y) {
    const float r2 = x * x + y * y;
    return r2 < 0.9f && !(r2 < 0.55f && r2 > 0.45f);
}
bool Gem(float x, float y) {
    if (y > 0.35f) return false;
    if (y > 0) return std::fabs(x) < 0.6f + y * 0.3f && y < 0.6f;
    return std::fabs(x) < 0.9f * (1 + y / 0.9f) && y > -0.9f;
}
bool Heart(float x, float y) {
    const float X = x * 1.1f, Y = y * 1.1f + 0.15f;
    const float a = X * X + Y * Y - 0.5f;
    return a * a * a - X * X * Y * Y * Y < 0;
}

// Four light bands across the picture (a conveyor's slats).
bool Stripes(float, float y) { return std::fmod(y + 1.0f, 0.5f) < 0.2f; }
// The damage direction's arc: a thick band bowed outward (up), thinning toward its ends.
bool Arc(float x, float y) {
    // The circle's centre lies far below the picture, so its top, at y = 0.8, bends gently. The
    // band is 0.75 thick in the middle and about 0.34 at the ends.
    const float cy = -2.2f, r = std::sqrt(x * x + (y - cy) * (y - cy));
    const float thickness = 0.75f * (1 - x * x * 0.6f);
    return std::fabs(x) < 0.95f && r < 3.0f && r > 3.0f - thickness;
}

// Shapes whose cover fades: the value is the opacity, 0..1.
using Opacity = float (*)(float x, float y);

// Clear in the middle, dense toward the edges and corners: a flash round the border of the screen
// that leaves the middle (and the readouts laid over it) plain to see.
float Vignette(float x, float y) {
    // The fourth-power distance follows the square border more closely than a circle would: 1 at
    // the middle of a side, about 1.19 in a corner. Opacity starts at 0.55, is half at 0.76 and
    // full from 0.97.
    const float d = std::sqrt(std::sqrt(x * x * x * x + y * y * y * y));
    const float k = std::clamp((d - 0.55f) / 0.42f, 0.0f, 1.0f);
    return k * k * (3 - 2 * k);
}

struct SoftShapeEntry {
    const char* name;
    Opacity fn;
};
constexpr SoftShapeEntry kSoftShapes[] = {{"vignette", Vignette}};

Opacity FindSoftShape(const std::string& name) {
    for (const auto& e : kSoftShapes)
        if (name == e.name) return e.fn;
    return nullptr;
}

struct ShapeEntry {
    const char* name;
    Coverage fn;
};
// Names match exactly, case included. A row here is all a new hard-edged shape needs for
// IsKnownShape and GenerateShape to find it.
constexpr ShapeEntry kShapes[] = {
    {"crosshair", Crosshair}, {"hitmarker", HitMarker}, {"lock", Lock},       {"star", Star},
    {"joystick", Joystick},   {"joystick_knob", Circle}, {"circle", Circle},  {"ring", Ring},
    {"square", Square},       {"rounded", Rounded},      {"arrow", Arrow},    {"coin", Coin},
    {"gem", Gem},             {"heart", Heart},          {"stripes", Stripes},  {"scope", Scope},
    {"arc", Arc},
};

Coverage FindShape(const std::string& name) {
    for (const auto& e : kShapes)
        if (name == e.name) return e.fn;
    return nullptr;
}

}  // namespace

bool IsKnownShape(const std::string& name) { return FindShape(name) != nullptr || FindSoftShape(name) != nullptr; }

// Gives an empty picture for an unknown name or a size of zero or less.
Rgba GenerateShape(const std::string& name, int size) {
    if (size <= 0) return {};
    Rgba out;
    out.width = out.height = size;
    // Colour stays white even where alpha ends at 0, so smoothing across an edge brings in no dark
    // fringe.
    out.pixels.assign(static_cast<size_t>(size) * size * 4, 255);
    if (const Opacity soft = FindSoftShape(name)) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Samples the pixel's centre and flips y, since row 0 is the top: at size 64 the
                // first pixel is (-0.984, 0.984). One sample is enough for a shape that already
                // fades.
                const float u = ((x + 0.5f) / size) * 2 - 1, v = 1 - ((y + 0.5f) / size) * 2;
                out.at(x, y)[3] = static_cast<uint8_t>(std::lround(std::clamp(soft(u, v), 0.0f, 1.0f) * 255));
            }
        return out;
    }
    const Coverage fn = FindShape(name);
    if (!fn) return {};
    constexpr int kSub = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const float u = ((x + (sx + 0.5f) / kSub) / size) * 2 - 1;
                    const float v = 1 - ((y + (sy + 0.5f) / kSub) / size) * 2;
                    hits += fn(u, v) ? 1 : 0;
                }
            // The share of the 16 samples inside becomes alpha, rounded down: 8 hits give 127, 16
            // give 255.
            out.at(x, y)[3] = static_cast<uint8_t>(hits * 255 / (kSub * kSub));
        }
    }
    return out;
}

}  // namespace desktop
