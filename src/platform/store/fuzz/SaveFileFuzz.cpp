// Any bytes as the player's save.db: the game opens the folder, reads and writes progress as it does at
// start-up, closes, and opens it once more. A crash, a sanitizer report, a refusal of a folder that is
// fine, or a second open that finds fault with the save the first one left is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/store/Store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "ms-save-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Folder(), ec);
        });
        return fs::path(pattern);
    }();
    return dir;
}

void EmptyFolder() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Folder(), ec)) fs::remove_all(e.path(), ec);
}

bool SetAsideLogged() {
    for (const auto& line : engine::Log::Captured())
        if (line.text.find("and starting a fresh save") != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsole(false, false);  // a set-aside line for nearly every input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EmptyFolder();
    {
        std::ofstream out(Folder() / store::Store::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Log::ClearCapture();
    std::string error;
    {
        auto save = store::Store::Open(Folder(), &error);
        if (!save) {
            std::fprintf(stderr, "a usable folder was refused: %s\n", error.c_str());
            std::abort();
        }
        for (const char* key : {"Level", "UnlockedLevel", "TotalReward", "Gem", "WeaponBuyDone3", "Game Type"})
            (void)save->GetInt(key);
        if (!save->SetInt("Level", save->GetInt("Level") == 3 ? 4 : 3)) std::abort();
    }
    // What the first open kept or made must now open as a good save, with nothing set aside.
    engine::Log::ClearCapture();
    auto again = store::Store::Open(Folder(), &error);
    if (!again || SetAsideLogged()) {
        std::fprintf(stderr, "the save left by the first open did not open cleanly: %s\n", error.c_str());
        std::abort();
    }
    const int level = again->GetInt("Level");
    if (level != 3 && level != 4) std::abort();
    return 0;
}
