// Writes the game's generated sounds as WAV files, to listen to them or measure them:
//   sound-gen DIR [SEED]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "desktop/Synth.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sound-gen DIR [SEED]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // Text that does not start with a number reads as seed 0, not as kSoundSeed.
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : desktop::kSoundSeed;
    std::error_code ec;
    // The error code is not looked at: a folder that could not be made shows up below, when the
    // first file fails to open.
    std::filesystem::create_directories(dir, ec);
    for (const std::string& name : desktop::SynthNames()) {
        const desktop::SynthSound s = desktop::Synthesize(name, seed);
        std::ofstream out(dir / (name + ".wav"), std::ios::binary | std::ios::trunc);
        const std::string bytes = desktop::EncodeWav(s);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A stream that failed to open stays failed through write, so this test catches that too.
        // Files written for earlier sounds remain.
        if (!out) {
            std::fprintf(stderr, "sound-gen: cannot write %s\n", (dir / (name + ".wav")).c_str());
            return 1;
        }
        std::printf("%-20s %6.2f s%s\n", name.c_str(), s.seconds(), s.music ? "  music" : "");
    }
    return 0;
}
