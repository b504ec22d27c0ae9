// art-gen: writes the game's generated art set (textures as PNG, models as binary glTF) to a folder.
//   art-gen DIR [--seed N]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/ArtSet.h"

int main(int argc, char** argv) {
    std::string dir;
    unsigned long seed = art::kDefaultSeed;
    bool bad = false;
    for (int i = 1; i < argc && !bad; ++i) {
        const std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) seed = std::strtoul(argv[++i], nullptr, 10);
        else if (dir.empty() && a.rfind("--", 0) != 0) dir = a;
        else bad = true;
    }
    if (dir.empty() || bad) {
        std::fprintf(stderr, "usage: art-gen DIR [--seed N]\n");
        return 2;
    }
    std::string error;
    if (!art::WriteArtSet(dir, static_cast<uint32_t>(seed), &error)) {
        std::fprintf(stderr, "art-gen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
