#pragma once
// The whole generated art set in one folder: textures/NAME.png and models/NAME.glb, and a marker
// ("complete") that lists every file with its size and a hash of its bytes. The game makes it on
// first use and keeps it in a cache folder named after the generator's version and the seed, so
// later runs only read files; a file that is not what the marker says is made again.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace art {

// Raised whenever a generator's output changes, so old caches are not reused.
constexpr int kArtVersion = 2;
constexpr uint32_t kDefaultSeed = 20260;

// The set's files by their names in the folder: "textures/concrete.png", "models/soldier.glb".
std::vector<std::string> ArtFileNames();
// One file's bytes, made in memory; empty for a name not in ArtFileNames().
std::string MakeArtFile(const std::string& name, uint32_t seed);

// Writes every texture and model into dir (created), and the marker last. False, with a reason,
// when a file cannot be written.
bool WriteArtSet(const std::filesystem::path& dir, uint32_t seed, std::string* error = nullptr);

// The cache's root: $MS_ART_CACHE, else $XDG_CACHE_HOME/mission-shooter/art, else ~/.cache/..., else
// the system's temporary folder.
std::filesystem::path DefaultCacheRoot();

// The folder of the art set for a seed under root when there is one whose marker vouches for every
// file: a damaged or missing file is made again in place (its name added to *remade). Empty with
// *error empty when there is no such set (it is to be made whole); empty with a reason when the set
// could not be mended.
std::filesystem::path CheckedArtSet(const std::filesystem::path& root, uint32_t seed, std::string* error = nullptr,
                                    std::vector<std::string>* remade = nullptr);

// The folder of the art set for a seed under root, made there first when missing. Every file is
// checked against the marker; a damaged or missing one is made again (its name added to *remade),
// and a set without a marker is made anew. Several processes may ask at once: each writes to a
// folder of its own and the first to finish renames it into place. Empty, with a reason, when the
// set cannot be made or mended (the caller then makes its art in memory).
std::filesystem::path EnsureArtSet(const std::filesystem::path& root, uint32_t seed, std::string* error = nullptr,
                                   std::vector<std::string>* remade = nullptr);

}  // namespace art
