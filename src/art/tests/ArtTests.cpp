// The art generator: the same seed writes the same bytes, the models load back through the glTF
// reader with the parts the game draws, and the textures suit mipmapping.
#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <set>

#include "art/ArtSet.h"
#include "art/Models.h"
#include "art/Textures.h"

namespace {

uint64_t Fnv(const std::string& bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

uint64_t HashOfSet(uint32_t seed) {
    uint64_t h = 1469598103934665603ull;
    for (const auto& name : art::TextureNames()) h = Fnv(art::EncodePng(art::MakeTexture(name, seed)), Fnv(name, h));
    for (const auto& name : art::ModelNames()) h = Fnv(art::MakeModel(name, seed), Fnv(name, h));
    return h;
}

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
    EXPECT_TRUE(ok) << name << ": " << err;
    return m;
}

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
    EXPECT_NE(art::EncodePng(art::MakeTexture("concrete", 7)), art::EncodePng(art::MakeTexture("concrete", 8)));
}

TEST(ArtGenerator, TexturesArePowersOfTwoAndSurfacesAreNotFlat) {
    for (const auto& name : art::TextureNames()) {
        const art::Picture p = art::MakeTexture(name, art::kDefaultSeed);
        EXPECT_GT(p.width, 0) << name;
        EXPECT_EQ(p.width & (p.width - 1), 0) << name;
        EXPECT_EQ(p.height & (p.height - 1), 0) << name;
        std::set<uint32_t> colours;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* c = p.at(x, y);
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
    const auto root = std::filesystem::temp_directory_path() / ("art-cache-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::string error;
    const auto dir = art::EnsureArtSet(root, 3, &error);
    ASSERT_FALSE(dir.empty()) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "textures" / "concrete.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "models" / "soldier.glb"));
    const auto stamp = std::filesystem::last_write_time(dir / "models" / "soldier.glb");
    EXPECT_EQ(art::EnsureArtSet(root, 3, &error), dir);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "models" / "soldier.glb"), stamp);
    std::filesystem::remove_all(root);
}

}  // namespace
