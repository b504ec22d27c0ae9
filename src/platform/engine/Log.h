#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The game's diagnostic lines. Safe to call from any thread (the advert SDK's callbacks log from
// their own thread). Lines go to the console, an optional file, and an in-memory capture that tests
// and scenario scripts read.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // An error the player must see even where the console is switched off (a headless script run
    // keeps the console for the script's own lines): logged as usual, and printed to stderr then.
    static void ErrorToConsole(std::string_view text);

    // Outside text (a file's bytes, a web address) made fit for one log line: control characters,
    // backslashes and bytes outside printable ASCII become escapes (\n, \x1b), and anything
    // past maxChars is cut off with a note of how much was dropped.
    static constexpr size_t kPrintableLimit = 200;
    static std::string Printable(std::string_view text, size_t maxChars = kPrintableLimit);

    // Off, the console still shows ErrorToConsole's lines, unless playerErrors is false too (fuzzing).
    static void SetConsole(bool on, bool playerErrors = true);
    static bool SetFile(const std::string& path);  // false when the file cannot be opened

    // The capture keeps every line since the last clear.
    static std::vector<LogLine> Captured();
    static bool Contains(std::string_view text);
    static void ClearCapture();
};

}  // namespace engine
