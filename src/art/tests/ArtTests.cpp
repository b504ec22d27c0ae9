// The art generator: the same seed writes the same bytes, the models load back through the glTF
// reader with the parts the game draws, and the textures suit mipmapping.
#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>

#include "art/ArtSet.h"
#include "art/Models.h"
#include "art/Textures.h"

namespace {

// Passing an earlier result as h continues that hash, so a chain of calls gives the same value as
// one call over the joined bytes.
uint64_t Fnv(const std::string& bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

uint64_t HashOfSet(uint32_t seed) {
    uint64_t h = 1469598103934665603ull;
    // The inner call mixes the name in before the bytes, so the hash also covers the names and
    // their order, and an entry that comes out empty still leaves a mark.
    for (const auto& name : art::TextureNames()) h = Fnv(art::EncodePng(art::MakeTexture(name, seed)), Fnv(name, h));
    for (const auto& name : art::ModelNames()) h = Fnv(art::MakeModel(name, seed), Fnv(name, h));
    return h;
}

// Returning true tells tinygltf that the image is dealt with, so a model loads without its
// textures being decoded.
bool NoImages(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

tinygltf::Model Load(const std::string& name) {
    const std::string bytes = art::MakeModel(name, art::kDefaultSeed);
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(NoImages, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    const bool ok = loader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<unsigned>(bytes.size()), "");
    // EXPECT does not stop the test, so after a failed load the caller still gets m and goes on
    // with what it holds.
    EXPECT_TRUE(ok) << name << ": " << err;
    return m;
}

// Each primitive must be an indexed triangle list: 36 indices count as 12 triangles, and the -1
// that tinygltf keeps for missing indices would be no valid position.
size_t Triangles(const tinygltf::Model& m) {
    size_t n = 0;
    for (const auto& mesh : m.meshes)
        for (const auto& p : mesh.primitives) n += m.accessors[static_cast<size_t>(p.indices)].count / 3;
    return n;
}

TEST(ArtGenerator, TheSameSeedWritesTheSameBytesAndAnotherSeedOthers) {
    const uint64_t first = HashOfSet(7);
    EXPECT_EQ(first, HashOfSet(7));
    EXPECT_NE(first, HashOfSet(8));
    // Each texture on its own too: noise textures differ with the seed, none comes out empty.
    for (const auto& name : art::TextureNames()) {
        const std::string a = art::EncodePng(art::MakeTexture(name, 7));
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, art::EncodePng(art::MakeTexture(name, 7))) << name;
    }
    // Only a noise texture can be checked against another seed, because the icons ignore theirs
    // and stay equal.
    EXPECT_NE(art::EncodePng(art::MakeTexture("concrete", 7)), art::EncodePng(art::MakeTexture("concrete", 8)));
}

TEST(ArtGenerator, TexturesArePowersOfTwoAndSurfacesAreNotFlat) {
    for (const auto& name : art::TextureNames()) {
        const art::Picture p = art::MakeTexture(name, art::kDefaultSeed);
        EXPECT_GT(p.width, 0) << name;
        // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is
        // 64. Zero would pass as well, which is why the width is first checked to be positive.
        EXPECT_EQ(p.width & (p.width - 1), 0) << name;
        EXPECT_EQ(p.height & (p.height - 1), 0) << name;
        std::set<uint32_t> colours;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* c = p.at(x, y);
                // Alpha is left out, so an icon cannot reach the count through its soft edge
                // alone.
                colours.insert(uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]);
            }
        EXPECT_GT(colours.size(), 20u) << name << " is nearly one flat colour";
    }
    EXPECT_TRUE(art::MakeTexture("no_such_texture", 1).pixels.empty());
}

TEST(ArtGenerator, ModelsLoadBackWithTheirPartsAndTextures) {
    const tinygltf::Model soldier = Load("soldier");
    std::set<std::string> nodes;
    for (const auto& n : soldier.nodes) nodes.insert(n.name);
    EXPECT_EQ(nodes, (std::set<std::string>{"Head", "Chest", "ArmL", "ArmR", "LegL", "LegR"}));
    EXPECT_GT(Triangles(soldier), 700u);
    EXPECT_LT(Triangles(soldier), 1500u);
    for (const auto& img : soldier.images) EXPECT_EQ(img.uri.rfind("../textures/", 0), 0u) << img.uri;

    // Every weapon slot has a model of its own.
    std::set<size_t> shapes;
    for (int i = 0; i < 10; ++i) {
        const std::string bytes = art::MakeModel("weapon" + std::to_string(i), 1);
        ASSERT_FALSE(bytes.empty()) << i;
        // Equal bytes give equal hashes and would collapse into one entry, so ten entries prove
        // ten different models. This uses seed 1, while Load uses the default seed.
        shapes.insert(Fnv(bytes));
        EXPECT_GT(Triangles(Load("weapon" + std::to_string(i))), 10u) << i;
    }
    EXPECT_EQ(shapes.size(), 10u);
    for (const char* prop : {"grenade", "hands", "friend", "crate", "barrel", "container", "tree", "house", "gate", "door",
                             "cctv", "bomb", "checkpoint"})
        EXPECT_GT(Triangles(Load(prop)), 0u) << prop;
    EXPECT_TRUE(art::MakeModel("no_such_model", 1).empty());
}

TEST(ArtGenerator, TheCacheIsMadeOnceAndReused) {
    // The process id keeps test runs going on at the same time out of each other's folder, and the
    // removal clears what an earlier run with the same id left.
    const auto root = std::filesystem::temp_directory_path() / ("art-cache-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::string error;
    const auto dir = art::EnsureArtSet(root, 3, &error);
    ASSERT_FALSE(dir.empty()) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "textures" / "concrete.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "models" / "soldier.glb"));
    // Taken before the second call; if the time is unchanged afterwards, that call did not write
    // the file again.
    const auto stamp = std::filesystem::last_write_time(dir / "models" / "soldier.glb");
    EXPECT_EQ(art::EnsureArtSet(root, 3, &error), dir);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "models" / "soldier.glb"), stamp);
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The cache as another program, a full disk or a careless hand may leave it. Each case damages a
// fresh set; the next start must hand out a set whose every file is the generator's own bytes.
TEST(ArtGenerator, TheCacheProvesWhatItHoldsAndMakesAgainWhatIsDamaged) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& set);
        const char* remade;  // what the start reports made again
    };
    const Case cases[] = {
        {"a byte flipped in the soldier",
         [](const fs::path& d) {
             // Opening for both input and output keeps the old content; output alone would empty
             // the file. One byte is overwritten and the length stays the same, so a check of the
             // length alone cannot notice it.
             std::fstream f(d / "models/soldier.glb", std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(900);
             f.put('\x7f');
         },
         "models/soldier.glb"},
        {"a texture cut short", [](const fs::path& d) { fs::resize_file(d / "textures/concrete.png", 100); },
         "textures/concrete.png"},
        {"a model removed", [](const fs::path& d) { fs::remove(d / "models/soldier_low.glb"); }, "models/soldier_low.glb"},
        {"a folder in a model's place",
         [](const fs::path& d) {
             fs::remove(d / "models/soldier.glb");
             // The folder is not empty, so a plain remove cannot clear it out of the way.
             fs::create_directories(d / "models/soldier.glb/x");
         },
         "models/soldier.glb"},
        {"a pipe in a model's place",
         [](const fs::path& d) {
             // Opening a pipe for reading waits for a writer, and none comes here, so a start that
             // simply opened the path would hang.
             fs::remove(d / "models/soldier.glb");
             ::mkfifo((d / "models/soldier.glb").c_str(), 0644);
         },
         "models/soldier.glb"},
        {"a link to an endless device in a texture's place",
         [](const fs::path& d) {
             fs::remove(d / "textures/concrete.png");
             // /dev/zero has no end, so a read up to the end of the file would never finish.
             fs::create_symlink("/dev/zero", d / "textures/concrete.png");
         },
         "textures/concrete.png"},
        {"the marker removed", [](const fs::path& d) { fs::remove(d / "complete"); }, "the whole set"},
        {"an older game's marker", [](const fs::path& d) { std::ofstream(d / "complete") << "ok\n"; }, "the whole set"},
        {"a marker vouching for a file of another name",
         [](const fs::path& d) {
             std::ifstream in(d / "complete");
             std::stringstream s;
             s << in.rdbuf();
             std::string text = s.str();
             // Both names have 18 characters, so the text keeps its length and only the path
             // differs, now climbing out of the set's folder. The old name must be in the marker,
             // or replace throws out_of_range.
             text.replace(text.find("models/soldier.glb"), 18, "models/../../x.glb");
             std::ofstream(d / "complete") << text;
         },
         "the whole set"},
        {"a pipe as the marker",
         [](const fs::path& d) {
             fs::remove(d / "complete");
             ::mkfifo((d / "complete").c_str(), 0644);
         },
         "the whole set"},
        {"the textures folder removed", [](const fs::path& d) { fs::remove_all(d / "textures"); }, "textures/"},
        {"the set's folder removed", [](const fs::path& d) { fs::remove_all(d); }, "the whole set"},
        {"a file in the set's place",
         [](const fs::path& d) {
             fs::remove_all(d);
             std::ofstream(d) << "x";
         },
         "the whole set"},
    };
    const auto root = fs::temp_directory_path() / ("art-cache-damage-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        std::string error;
        const fs::path set = art::EnsureArtSet(root, 3, &error);
        ASSERT_FALSE(set.empty()) << error;
        c.damage(set);
        std::vector<std::string> remade;
        EXPECT_EQ(art::EnsureArtSet(root, 3, &error, &remade), set) << error;
        ASSERT_FALSE(remade.empty());
        // Only the start of the first entry is compared, so "textures/" matches whichever file of
        // that folder is reported first.
        EXPECT_EQ(remade.front().rfind(c.remade, 0), 0u) << remade.front();
        // Checks all the listed files, not just the damaged one, against freshly made bytes, so a
        // repair that spoils a neighbour is caught too.
        for (const std::string& name : art::ArtFileNames()) {
            std::ifstream in(set / name, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            ASSERT_EQ(bytes.str(), art::MakeArtFile(name, 3)) << name;
        }
        // Emptied first, so that an entry found below can only come from this third call, which
        // should find nothing to mend.
        remade.clear();
        EXPECT_EQ(art::EnsureArtSet(root, 3, &error, &remade), set);
        EXPECT_TRUE(remade.empty()) << "a mended set is trusted the next time";
    }
    fs::remove_all(root);
}

TEST(ArtGenerator, ACacheThatCannotBeWrittenIsRefusedWithAReason) {
    const auto root = fs::temp_directory_path() / ("art-cache-blocked-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // A path cannot continue below a regular file, so creating the folder fails even for a user
    // whom permissions would not stop.
    std::ofstream(root) << "a file where the cache's folder would be";
    std::string error;
    EXPECT_TRUE(art::EnsureArtSet(root / "art", 3, &error).empty());
    EXPECT_NE(error, "");
    fs::remove_all(root);
}

}  // namespace

#include "art/ModelReader.h"

namespace {

bool KeepUri(const std::string*, const std::string*, const tinygltf::Image*, bool, std::string*, void*) { return false; }

// A model of the generator with one thing changed, written back as binary glTF: well formed, so the
// glTF library takes it, and hostile in the numbers the reader must check itself.
std::string Tampered(void (*change)(tinygltf::Model&)) {
    tinygltf::TinyGLTF io;
    io.SetImageLoader(NoImages, nullptr);
    io.SetImageWriter(KeepUri, nullptr);
    tinygltf::Model g;
    std::string err, warn;
    const std::string bytes = art::MakeModel("crate", 7);
    EXPECT_TRUE(io.LoadBinaryFromMemory(&g, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned int>(bytes.size())))
        << err;
    // The change is made to the parsed model and not to the bytes, so the writer lays out a
    // consistent file round the false numbers.
    change(g);
    std::ostringstream out;
    EXPECT_TRUE(io.WriteGltfSceneToStream(&g, out, false, true));
    return out.str();
}

TEST(ModelReader, HostileNumbersInAWellFormedModelAreRefusedNotFollowed) {
    // Several numbers make unchecked 64-bit arithmetic wrap: 2^62 elements of 4 bytes come to
    // 2^64, which is 0, and an offset of 2^64 - 9 plus 12 bytes lands on 3. A reader has to
    // compare before it adds or multiplies.
    const struct {
        const char* what;
        void (*change)(tinygltf::Model&);
    } cases[] = {
        {"an accessor of 2^62 elements", [](tinygltf::Model& g) { for (auto& a : g.accessors) a.count = size_t{1} << 62; }},
        {"an accessor offset near 2^64", [](tinygltf::Model& g) { for (auto& a : g.accessors) a.byteOffset = ~size_t{0} - 8; }},
        {"a view offset near 2^64", [](tinygltf::Model& g) { for (auto& v : g.bufferViews) v.byteOffset = ~size_t{0} - 3; }},
        {"a view longer than its buffer", [](tinygltf::Model& g) { for (auto& v : g.bufferViews) v.byteLength = size_t{1} << 40; }},
        {"a stride of 2^60", [](tinygltf::Model& g) { for (auto& v : g.bufferViews) v.byteStride = size_t{1} << 60; }},
        {"indices past the vertices", [](tinygltf::Model& g) {
             for (auto& a : g.accessors)
                 if (a.type == TINYGLTF_TYPE_SCALAR) a.byteOffset += 2;  // reads into the next view's floats
         }},
        {"a buffer that is not there", [](tinygltf::Model& g) { for (auto& v : g.bufferViews) v.buffer = 7; }},
        {"a node of a mesh that is not there", [](tinygltf::Model& g) { for (auto& n : g.nodes) n.mesh = 1 << 30; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Tampered(c.change);
        ASSERT_FALSE(bytes.empty());
        art::Model m;
        std::string error;
        // Refused with a reason, or read with only what lies inside the file: never an over-read
        // (the sanitizer build runs this too) and never a count taken at its word.
        if (art::ReadModel(bytes, "crate.glb", m, &error)) {
            // A vertex has eight floats, so the left side is four times the vertex count: 1000
            // vertices give 4000 and need a file of at least 1334 bytes.
            for (const auto& node : m.nodes)
                for (const auto& part : node.parts) EXPECT_LE(part.vertices.size() * sizeof(float) / 8, bytes.size() * 3);
        } else {
            EXPECT_EQ(error.rfind("crate.glb: ", 0), 0u) << error;
        }
    }
    // The counterpart to the cases above: a reader that refused everything would pass them all, so
    // an untouched model has to load.
    art::Model good;
    std::string error;
    EXPECT_TRUE(art::ReadModel(art::MakeModel("soldier", 7), "soldier.glb", good, &error)) << error;
    EXPECT_NE(good.Node("Head"), nullptr);
}

}  // namespace
