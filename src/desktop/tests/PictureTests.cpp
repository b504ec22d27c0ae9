// Screenshots and sprites: PNG files round trip, bad files are refused, built-in shapes have their form.
#include <gtest/gtest.h>

#include "desktop/Image.h"
#include "support/TestSupport.h"

namespace {

using desktop::Rgba;

// The 3 by 2 shape would show width and height being swapped. The half-transparent pixels check
// that colours are stored as they are: multiplied by its alpha, 10, 20, 30 at alpha 40 would
// shrink to about 2, 3, 5 and could not come back exactly.
TEST(Png, WritesAndReadsBackEveryPixel) {
    testsupport::TempDir dir;
    Rgba pic;
    pic.width = 3;
    pic.height = 2;
    // Four bytes a pixel, red, green, blue, alpha, row after row: 3 * 2 * 4 = 24 bytes.
    pic.pixels = {255, 0, 0, 255,  0, 255, 0, 255,  0, 0, 255, 255,
                  10, 20, 30, 40,  0, 0, 0, 0,      255, 255, 255, 128};
    const auto file = dir.path() / "p.png";
    ASSERT_TRUE(desktop::WritePng(file, pic));
    const Rgba back = desktop::ReadPng(file);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, pic.pixels);
}

TEST(Png, RefusesWhatIsNotAPicture) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.path() / "fake.png", "not a png at all");
    // The explicit length matters: built from the bare literal, the string would end at the first
    // zero byte, after the 8-byte signature. The 16 bytes are the signature, a chunk length of 13
    // and the name IHDR, with none of the 13 bytes following, so the file passes for a PNG at
    // first and fails later than fake.png does.
    testsupport::WriteFile(dir.path() / "cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {{"missing.png", "cannot open"}, {"fake.png", "not a PNG"}, {"cut.png", "damaged"}};
    // missing.png is never written, which makes it the case of a file that cannot be opened.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(desktop::ReadPng(dir.path() / c.file, &error).empty()) << c.file;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
    }
    std::string error;
    // 2 * 2 * 4 = 16 bytes fit the stated size, so only the missing folder can make this write
    // fail.
    EXPECT_FALSE(desktop::WritePng(dir.path() / "no/such/folder/x.png", Rgba{2, 2, std::vector<uint8_t>(16)}, &error));
    EXPECT_FALSE(desktop::WritePng(dir.path() / "empty.png", Rgba{}, &error));
}

// Alpha of a shape at a point given in -1..1 (y up).
int AlphaAt(const Rgba& pic, float u, float v) {
    // Maps -1..1 onto the columns: at width 64, u = 0.6 gives 1.6 / 2 * 64 = 51.2, column 51. The
    // clamp is for the right edge, where u = 1 would give 64, one past the last column.
    const int x = std::clamp(static_cast<int>((u + 1) / 2 * pic.width), 0, pic.width - 1);
    // Rows count from the top while v points up, hence 1 - v: v = 0.85 lands on row 4 of 64.
    const int y = std::clamp(static_cast<int>((1 - v) / 2 * pic.height), 0, pic.height - 1);
    return pic.at(x, y)[3];
}

TEST(Shapes, BuiltInPicturesHaveTheirForm) {
    struct Case {
        const char* name;
        float u, v;
        bool solid;
    } cases[] = {
        {"crosshair", 0, 0, true},      {"crosshair", 0.6f, 0, true},  {"crosshair", 0.6f, 0.6f, false},
        {"crosshair", 0.15f, 0, false},  // the gap between the dot and the arms
        {"hitmarker", 0.45f, 0.45f, true}, {"hitmarker", 0, 0, false}, {"hitmarker", 0.6f, 0, false},
        {"star", 0, 0, true},           {"star", 0, 0.85f, true},      {"star", 0.9f, 0.9f, false},
        {"stripes", 0.3f, -0.9f, true}, {"stripes", 0.3f, -0.6f, false}, {"stripes", -0.7f, 0.1f, true},
        {"star", 0, -0.9f, false},       // between the two lower points
        {"lock", 0.4f, -0.6f, true},     {"lock", 0, 0.45f, true},      {"lock", 0, 0.2f, false},
        {"joystick", 0.93f, 0, true},    {"joystick", 0.5f, 0, false},  {"joystick", 0, 0, true},
        {"circle", 0, 0, true},         {"circle", 0.95f, 0.95f, false},
        {"arc", 0, 0.5f, true},          {"arc", 0, -0.2f, false},     {"arc", 0, 0.95f, false},
        // The pain flash's border: solid at the edges, clear over the readouts in the middle.
        {"vignette", 0.97f, 0, true},    {"vignette", 0.97f, -0.97f, true}, {"vignette", 0, 0, false},
        {"vignette", 0.45f, 0.45f, false},
    };
    // An alpha from 50 to 200 fails whichever way a case is marked, so a new point has to lie well
    // clear of a shape's soft or slanted edge.
    for (const auto& c : cases) {
        const Rgba pic = desktop::GenerateShape(c.name, 64);
        ASSERT_EQ(pic.width, 64) << c.name;
        const int a = AlphaAt(pic, c.u, c.v);
        if (c.solid) EXPECT_GT(a, 200) << c.name << " at " << c.u << "," << c.v;
        else EXPECT_LT(a, 50) << c.name << " at " << c.u << "," << c.v;
        // White, so that the image's colour tints it.
        EXPECT_EQ(pic.at(10, 10)[0], 255);
    }
    // An unknown name gives an empty picture, and IsKnownShape has to agree with that.
    EXPECT_TRUE(desktop::GenerateShape("no_such_shape").empty());
    EXPECT_FALSE(desktop::IsKnownShape("no_such_shape"));
}

}  // namespace
