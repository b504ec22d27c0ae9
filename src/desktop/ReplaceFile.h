#pragma once
// Writing a file the player keeps beside the game (the settings, the key map) so that a crash or a
// full disk in the middle never leaves half a file: the text goes to NAME.tmp, which then replaces NAME.
#include <filesystem>
#include <string>

namespace desktop {

// `what` names the file in the error for an empty path ("the settings", "the key map"). False, with
// the reason in `error`, when the folder or the file cannot be written; the old file is then kept.
bool ReplaceFileWith(const std::filesystem::path& file, const std::string& text, const char* what,
                     std::string* error);

}  // namespace desktop
