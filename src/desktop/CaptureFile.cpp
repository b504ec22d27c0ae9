/*
 * Saves one captured frame to a binary file and reads it back. Both directions go through the same
 * fields in the same order, with values stored as raw bytes, so WriteCapture and ReadCapture must
 * be changed together. Arrays carry their length in front, and the reader checks those lengths
 * against each other before it accepts the file.
 */
#include "desktop/CaptureFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace desktop {

namespace {

// A file that starts with other bytes is refused, so a change of layout needs a new value here to
// keep old files out.
constexpr char kMagic[8] = {'M', 'S', 'C', 'A', 'P', 'T', '0', '3'};
constexpr std::uint64_t kMaxItems = 1u << 26;  // far beyond any frame; guards a damaged file

// Copies memory as it is, in the machine's own byte order, so T must be a plain value without
// pointers.
template <class T>
void Put(std::ofstream& out, const T& v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
bool Get(std::ifstream& in, T& v) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}
// Three floats take 20 bytes: 8 for the count and 12 for the data.
template <class T>
void PutArray(std::ofstream& out, const std::vector<T>& a) {
    Put(out, static_cast<std::uint64_t>(a.size()));
    out.write(reinterpret_cast<const char*>(a.data()), static_cast<std::streamsize>(a.size() * sizeof(T)));
}
template <class T>
bool GetArray(std::ifstream& in, std::vector<T>& a) {
    std::uint64_t n = 0;
    // The count is tested before the resize, so a damaged one cannot demand a huge allocation.
    if (!Get(in, n) || n > kMaxItems) return false;
    a.resize(n);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(a.data()), static_cast<std::streamsize>(n * sizeof(T))));
}

}  // namespace

bool WriteCapture(const std::string& path, const Renderer::FrameCapture& c, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write the frame capture " + path;
        return false;
    }
    out.write(kMagic, sizeof kMagic);
    Put(out, static_cast<std::int32_t>(c.width));
    Put(out, static_cast<std::int32_t>(c.height));
    out.write(reinterpret_cast<const char*>(&c.viewProj[0][0]), sizeof(float) * 16);
    PutArray(out, c.positions);
    PutArray(out, c.colours);
    PutArray(out, c.uvs);
    PutArray(out, c.shadowPositions);
    PutArray(out, c.skyPositions);
    PutArray(out, c.skyColours);
    Put(out, static_cast<std::int32_t>(c.shadowSize));
    out.write(reinterpret_cast<const char*>(&c.shadowViewProj[0][0]), sizeof(float) * 16);
    Put(out, static_cast<std::uint64_t>(c.quads.size()));
    for (const auto& q : c.quads) {
        const float r[4] = {q.rect.x, q.rect.y, q.rect.width, q.rect.height};
        out.write(reinterpret_cast<const char*>(r), sizeof r);
        // Written apart from the rectangle, so a quad takes exactly 17 bytes with no padding.
        Put(out, static_cast<std::uint8_t>(q.textured ? 1 : 0));
    }
    // A failed stream stays failed, so this one test reports an error noticed at any write above.
    if (!out) {
        if (error) *error = "cannot write the frame capture " + path;
        return false;
    }
    return true;
}

// Fills c as it goes, so after false it may hold a partial frame and must not be used.
bool ReadCapture(const std::string& path, Renderer::FrameCapture& c, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof kMagic];
    std::int32_t w = 0, h = 0;
    std::uint64_t quads = 0;
    std::int32_t shadowSize = 0;
    // The chain reads in file order and stops at the first failure. One triangle has 9 position
    // floats, 12 colour floats (12 * 3 = 9 * 4) and 6 uv floats (6 * 3 = 9 * 2).
    bool ok = in && in.read(magic, sizeof magic) && std::memcmp(magic, kMagic, sizeof kMagic) == 0 && Get(in, w) &&
              Get(in, h) && in.read(reinterpret_cast<char*>(&c.viewProj[0][0]), sizeof(float) * 16) &&
              GetArray(in, c.positions) && GetArray(in, c.colours) && GetArray(in, c.uvs) && GetArray(in, c.shadowPositions) &&
              GetArray(in, c.skyPositions) && GetArray(in, c.skyColours) && c.skyColours.size() * 3 == c.skyPositions.size() * 4 &&
              Get(in, shadowSize) && in.read(reinterpret_cast<char*>(&c.shadowViewProj[0][0]), sizeof(float) * 16) &&
              Get(in, quads) && quads <= kMaxItems && w > 0 && h > 0 && c.positions.size() % 9 == 0 &&
              c.colours.size() * 3 == c.positions.size() * 4 && c.uvs.size() * 3 == c.positions.size() * 2 &&
              c.shadowPositions.size() % 9 == 0 && shadowSize >= 0 && shadowSize <= 8192;
    c.shadowSize = shadowSize;
    c.width = w;
    c.height = h;
    c.quads.clear();
    // Does not run at all if the header failed, and ends at the first quad cut short.
    for (std::uint64_t i = 0; ok && i < quads; ++i) {
        float r[4];
        std::uint8_t textured = 0;
        ok = in.read(reinterpret_cast<char*>(r), sizeof r) && Get(in, textured);
        if (ok) c.quads.push_back({{r[0], r[1], r[2], r[3]}, textured != 0});
    }
    if (!ok && error) *error = path + " is not a frame capture of this build";
    return ok;
}

}  // namespace desktop
