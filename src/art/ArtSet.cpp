#include "art/ArtSet.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "art/Models.h"
#include "art/Textures.h"

namespace art {

namespace fs = std::filesystem;

namespace {
bool WriteFile(const fs::path& file, const std::string& bytes, std::string* error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out || bytes.empty()) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}
}  // namespace

bool WriteArtSet(const fs::path& dir, uint32_t seed, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir / "textures", ec);
    fs::create_directories(dir / "models", ec);
    if (ec) {
        if (error) *error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    for (const std::string& name : TextureNames())
        if (!WriteFile(dir / "textures" / (name + ".png"), EncodePng(MakeTexture(name, seed)), error)) return false;
    for (const std::string& name : ModelNames())
        if (!WriteFile(dir / "models" / (name + ".glb"), MakeModel(name, seed), error)) return false;
    return true;
}

fs::path DefaultCacheRoot() {
    if (const char* d = std::getenv("MS_ART_CACHE"); d && *d) return d;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return fs::path(x) / "mission-shooter" / "art";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".cache" / "mission-shooter" / "art";
    std::error_code ec;
    return fs::temp_directory_path(ec) / "mission-shooter-art";
}

fs::path EnsureArtSet(const fs::path& root, uint32_t seed, std::string* error) {
    const fs::path dir = root / ("v" + std::to_string(kArtVersion) + "-seed" + std::to_string(seed));
    std::error_code ec;
    if (fs::exists(dir / "complete", ec)) return dir;
    fs::create_directories(root, ec);
    const fs::path scratch = root / ("making-" + std::to_string(::getpid()));
    fs::remove_all(scratch, ec);
    if (!WriteArtSet(scratch, seed, error) || !WriteFile(scratch / "complete", "ok\n", error)) {
        fs::remove_all(scratch, ec);
        return {};
    }
    fs::rename(scratch, dir, ec);
    if (ec) {
        // Another process got there first; its set is the same.
        fs::remove_all(scratch, ec);
        if (!fs::exists(dir / "complete", ec)) {
            if (error) *error = "cannot move the art set into " + dir.string();
            return {};
        }
    }
    return dir;
}

}  // namespace art
