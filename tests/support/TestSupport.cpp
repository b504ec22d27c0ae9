/*
 * Gives tests scratch folders, data paths that environment variables can override, and whole-file
 * binary reads and writes.
 */
#include "support/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The pid separates processes, the atomic counter objects within one: process 42 gets
    // ms-test-42-0, then ms-test-42-1.
    path_ = std::filesystem::temp_directory_path() /
            ("ms-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A reused pid can meet a folder left by a killed run.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Lets removal work after a test locked the top folder; ec keeps filesystem errors from
    // throwing here.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SourceDir() {
    const char* s = std::getenv("MS_SOURCE_DIR");
    return s ? std::filesystem::path(s) : std::filesystem::current_path();
}

std::filesystem::path DataDir() {
    if (const char* d = std::getenv("MS_DATA_DIR")) return d;
    return SourceDir() / "data";
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    // A file that can't be opened yields an empty string.
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

}  // namespace testsupport
