#pragma once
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

    static void SetConsole(bool on);
    static bool SetFile(const std::string& path);  // false when the file cannot be opened

    // The capture keeps every line since the last clear.
    static std::vector<LogLine> Captured();
    static bool Contains(std::string_view text);
    static void ClearCapture();
};

}  // namespace engine
