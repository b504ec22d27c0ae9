/*
 * Stores colours as 8-bit RGBA and turns a finished picture into PNG bytes held in a string.
 * EncodePng gives libpng that string as its output target, and libpng calls Append for each piece
 * it produces. Errors come back by a jump into EncodePng, which then frees both libpng structures
 * and returns an empty string instead of the partial output.
 */
#include "art/Picture.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace art {

void Picture::Set(int x, int y, float r, float g, float b, float a) {
    uint8_t* p = at(x, y);
    const float c[4] = {r, g, b, a};
    // Clamping before the cast makes 1.2 store 255 instead of wrapping; 0.5 gives 127.5, which
    // rounds to 128.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

namespace {
void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}
void NoFlush(png_structp) {}
// libpng requires an error handler that does not return, so this jumps to the setjmp in EncodePng.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}
}  // namespace

std::string EncodePng(const Picture& picture) {
    std::string out;
    if (picture.width <= 0 || picture.height <= 0) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Fast compression: the cache is written on a first start, where every millisecond shows, and
    // the best level took nine tenths of the time for a few kilobytes less.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) png_write_row(png, const_cast<png_bytep>(picture.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace art
