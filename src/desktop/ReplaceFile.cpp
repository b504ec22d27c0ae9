/*
 * Writes the text to a temporary file beside the target and renames it over the target, so the old
 * contents stay until the new ones are complete.
 */
#include "desktop/ReplaceFile.h"

#include <fstream>
#include <system_error>

namespace desktop {

bool ReplaceFileWith(const std::filesystem::path& file, const std::string& text, const char* what,
                     std::string* error) {
    if (file.empty()) {
        if (error) *error = std::string("no folder for ") + what + " (HOME is not set)";
        return false;
    }
    std::error_code ec;
    // An error here is not reported by itself: without the folder, opening the temporary file
    // fails and gives the message.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + temp.string();
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        if (error) *error = "cannot replace " + file.string() + ": " + ec.message();
        // The message is built first, because this call overwrites ec.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace desktop
