#include "art/ArtSet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "art/Models.h"
#include "art/Textures.h"

namespace art {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarker = "complete";
// The marker lists some thirty files; one of 64 KiB is not ours.
constexpr size_t kMarkerLimit = size_t{64} << 10;
// The largest file of the set is some 100 KB.
constexpr size_t kArtFileLimit = size_t{16} << 20;

uint64_t Fnv(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// What the marker vouches for: each file's size and a hash of its bytes.
struct Proof {
    uintmax_t size = 0;
    uint64_t hash = 0;
    bool operator==(const Proof&) const = default;
};
Proof ProofOf(const std::string& bytes) { return {bytes.size(), Fnv(bytes)}; }

// A regular file's bytes, at most `limit`; nothing for anything else (a folder, a pipe, a device).
// Opened without waiting, so a pipe put in the cache cannot hold the game up.
bool ReadRegular(const fs::path& file, size_t limit, std::string& out) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) <= limit;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ok = got == out.size();
    }
    ::close(fd);
    return ok;
}

using Marker = std::map<std::string, Proof>;

std::string MarkerText(const Marker& m) {
    std::ostringstream s;
    for (const auto& [name, p] : m) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(p.hash));
        s << name << ' ' << p.size << ' ' << hash << '\n';
    }
    return s.str();
}

// Every line "NAME SIZE HASH" for exactly the files of the set; false for anything else (the marker
// of an older game said only "ok").
bool ReadMarker(const fs::path& file, Marker& out) {
    std::string text;
    if (!ReadRegular(file, kMarkerLimit, text)) return false;
    std::istringstream in(text);
    std::string name, hash;
    uintmax_t size = 0;
    while (in >> name >> size >> hash) {
        if (hash.size() != 16 || hash.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
        out[name] = {size, std::strtoull(hash.c_str(), nullptr, 16)};
    }
    if (!in.eof()) return false;
    const std::vector<std::string> names = ArtFileNames();
    if (out.size() != names.size()) return false;
    for (const auto& n : names)
        if (!out.count(n)) return false;
    return true;
}

// Written beside its place and renamed into it: a reader sees the old file or the whole new one.
bool WriteFile(const fs::path& file, const std::string& bytes, std::string* error) {
    const fs::path temp = file.string() + ".making-" + std::to_string(::getpid());
    bool ok = !bytes.empty();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        ok = ok && static_cast<bool>(out);
    }
    std::error_code ec;
    if (ok) fs::rename(temp, file, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// The set's files that are not what the marker vouches for: missing, damaged, replaced by a link or
// a folder. Each is read once; a warm start costs a read of the whole set (under a megabyte).
std::vector<std::string> Damaged(const fs::path& dir, const Marker& marker) {
    std::vector<std::string> bad;
    std::string bytes;
    for (const auto& [name, proof] : marker)
        if (!ReadRegular(dir / name, kArtFileLimit, bytes) || ProofOf(bytes) != proof) bad.push_back(name);
    return bad;
}

}  // namespace

std::vector<std::string> ArtFileNames() {
    std::vector<std::string> names;
    for (const std::string& name : TextureNames()) names.push_back("textures/" + name + ".png");
    for (const std::string& name : ModelNames()) names.push_back("models/" + name + ".glb");
    return names;
}

std::string MakeArtFile(const std::string& name, uint32_t seed) {
    auto stem = [&](const char* folder, const char* ext) -> std::string {
        const std::string f = std::string(folder) + "/", e = ext;
        if (name.rfind(f, 0) != 0 || name.size() <= f.size() + e.size() || name.compare(name.size() - e.size(), e.size(), e) != 0)
            return {};
        return name.substr(f.size(), name.size() - f.size() - e.size());
    };
    if (const std::string t = stem("textures", ".png"); !t.empty()) return EncodePng(MakeTexture(t, seed));
    if (const std::string m = stem("models", ".glb"); !m.empty()) return MakeModel(m, seed);
    return {};
}

bool WriteArtSet(const fs::path& dir, uint32_t seed, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir / "textures", ec);
    fs::create_directories(dir / "models", ec);
    if (ec) {
        if (error) *error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    Marker marker;
    for (const std::string& name : ArtFileNames()) {
        const std::string bytes = MakeArtFile(name, seed);
        if (!WriteFile(dir / name, bytes, error)) return false;
        marker[name] = ProofOf(bytes);
    }
    // Last: a set without its marker is one that was not finished.
    return WriteFile(dir / kMarker, MarkerText(marker), error);
}

fs::path DefaultCacheRoot() {
    if (const char* d = std::getenv("MS_ART_CACHE"); d && *d) return d;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return fs::path(x) / "mission-shooter" / "art";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".cache" / "mission-shooter" / "art";
    std::error_code ec;
    return fs::temp_directory_path(ec) / "mission-shooter-art";
}

fs::path CheckedArtSet(const fs::path& root, uint32_t seed, std::string* error, std::vector<std::string>* remade) {
    const fs::path dir = root / ("v" + std::to_string(kArtVersion) + "-seed" + std::to_string(seed));
    std::error_code ec;
    Marker marker;
    if (error) error->clear();
    if (fs::symlink_status(dir, ec).type() == fs::file_type::directory && ReadMarker(dir / kMarker, marker)) {
        const std::vector<std::string> bad = Damaged(dir, marker);
        if (bad.empty()) return dir;
        // Only what is damaged is made again, in place; the generator makes the same bytes.
        bool mended = true;
        for (const std::string& name : bad) {
            fs::remove_all(dir / name, ec);  // a folder or a link put in a file's place
            const fs::path folder = (dir / name).parent_path();
            if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) {
                fs::remove(folder, ec);  // a file or a link where the folder was
                fs::create_directories(folder, ec);
            }
            const std::string bytes = MakeArtFile(name, seed);
            if (!WriteFile(dir / name, bytes, error)) {
                mended = false;
                break;
            }
            marker[name] = ProofOf(bytes);
            if (remade) remade->push_back(name);
        }
        if (mended && WriteFile(dir / kMarker, MarkerText(marker), error)) return dir;
        if (error && error->empty()) *error = "cannot mend the art set in " + dir.string();
        return {};
    }
    return {};
}

fs::path EnsureArtSet(const fs::path& root, uint32_t seed, std::string* error, std::vector<std::string>* remade) {
    std::string why;
    if (fs::path checked = CheckedArtSet(root, seed, &why, remade); !checked.empty() || !why.empty()) {
        if (error) *error = why;
        return checked;
    }
    const fs::path dir = root / ("v" + std::to_string(kArtVersion) + "-seed" + std::to_string(seed));
    std::error_code ec;

    // No set, or one whose marker is gone or vouches for nothing: made whole in a folder of this
    // process's own and renamed into place, so several games starting at once never see half a set.
    fs::create_directories(root, ec);
    const fs::path scratch = root / ("making-" + std::to_string(::getpid()));
    fs::remove_all(scratch, ec);
    if (!WriteArtSet(scratch, seed, error)) {
        fs::remove_all(scratch, ec);
        return {};
    }
    if (fs::symlink_status(dir, ec).type() != fs::file_type::not_found) {
        // What stands in the way (an unfinished set, a file, a link) is moved off and dropped.
        const fs::path broken = root / ("broken-" + std::to_string(::getpid()));
        fs::remove_all(broken, ec);
        fs::rename(dir, broken, ec);
        fs::remove_all(broken, ec);
    }
    fs::rename(scratch, dir, ec);
    if (ec) {
        // Another process got there first; its set is the same.
        fs::remove_all(scratch, ec);
        Marker theirs;
        if (!ReadMarker(dir / kMarker, theirs) || !Damaged(dir, theirs).empty()) {
            if (error) *error = "cannot move the art set into " + dir.string();
            return {};
        }
    }
    if (remade) remade->push_back("the whole set");
    return dir;
}

}  // namespace art
