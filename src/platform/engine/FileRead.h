#pragma once
// Reading a whole file that comes from outside the game: a save document, a recording, the player's
// settings, a scene. The player (or anyone with a shell) may have put anything under that name: a
// folder, a pipe that never ends or never answers, a link to a device that yields bytes for ever, a
// file of gigabytes. Such a name is refused with a reason before a byte is read, and a file is never
// read past the size its kind can have, so no read blocks and none runs the memory out.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct FileBytes {
    enum Status { Read, Missing, Refused } status = Missing;
    std::string bytes;   // the whole file when Read
    std::string reason;  // when Refused: what is wrong with it, to follow the file's name
    explicit operator bool() const { return status == Read; }
};

// The bytes of `file` (a link is followed), at most `limit` of them. Missing when nothing is there;
// Refused when it is a folder, not a regular file, larger than `limit` or cannot be read.
FileBytes ReadWholeFile(const std::filesystem::path& file, size_t limit);

// "64 KiB", "16 MiB": a limit in words for a refusal.
std::string SizeInWords(size_t bytes);

}  // namespace engine
