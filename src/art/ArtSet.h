#pragma once
// The whole generated art set in one folder: textures/NAME.png and models/NAME.glb. The game makes
// it on first use and keeps it in a cache folder named after the generator's version and the seed,
// so later runs only read files.
#include <cstdint>
#include <filesystem>
#include <string>

namespace art {

// Raised whenever a generator's output changes, so old caches are not reused.
constexpr int kArtVersion = 2;
constexpr uint32_t kDefaultSeed = 20260;

// Writes every texture and model into dir (created). False, with a reason, when a file cannot be written.
bool WriteArtSet(const std::filesystem::path& dir, uint32_t seed, std::string* error = nullptr);

// The cache's root: $MS_ART_CACHE, else $XDG_CACHE_HOME/mission-shooter/art, else ~/.cache/..., else
// the system's temporary folder.
std::filesystem::path DefaultCacheRoot();

// The folder of the art set for a seed under root, made there first when missing. Several processes
// may ask at once: each writes to a folder of its own and the first to finish renames it into place.
// Empty, with a reason, when it cannot be made.
std::filesystem::path EnsureArtSet(const std::filesystem::path& root, uint32_t seed, std::string* error = nullptr);

}  // namespace art
