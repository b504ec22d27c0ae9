/*
 * Sends each log line through one spdlog logger to an in-memory capture, to stderr and to files
 * added later. Write takes the current logger atomically and without the configuration lock, so
 * threads can log while the outputs change. SetConsole and SetFile edit the shared sink list under
 * that lock and then swap in a new logger built from it. The capture stays in the list throughout,
 * so its lines survive such a swap.
 */
#include "platform/engine/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogLine> Lines() {
        // The base sink holds this same mutex while it calls sink_it_, so a copy is never taken
        // halfway through an append. For that reason sink_it_ must not lock it again.
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                         : msg.level == spdlog::level::warn ? LogLevel::Warning
                                                            : LogLevel::Info;
        // A long desktop session must not grow the capture without bound: keep the newest lines.
        if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 2);
        // The payload is only a view into the caller's message, so the text is copied.
        lines_.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

private:
    static constexpr size_t kMaxLines = 20000;
    std::vector<LogLine> lines_;
};

struct LogState {
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;
    std::mutex configMutex;
    bool playerErrors = true;

    LogState() {
        console->set_pattern("[%l] %v");
        logger = std::make_shared<spdlog::logger>("game", spdlog::sinks_init_list{capture, console});
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::err);
    }
    // Callers hold configMutex. A thread still writing through the old logger keeps it alive by
    // its own shared pointer, and the sinks are shared by both loggers.
    void Rebuild(std::vector<spdlog::sink_ptr> sinks) {
        auto fresh = std::make_shared<spdlog::logger>("game", sinks.begin(), sinks.end());
        fresh->set_level(spdlog::level::trace);
        fresh->flush_on(spdlog::level::info);
        std::atomic_store(&logger, fresh);
    }
    // Declared after capture and console because members are initialized in that order and this
    // copies both.
    std::vector<spdlog::sink_ptr> sinks{capture, console};
};

LogState& State() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto logger = std::atomic_load(&State().logger);
    switch (level) {
        // The text goes in as an argument, not as the format, so braces in it are printed as they
        // stand.
        case LogLevel::Info: logger->info("{}", text); break;
        case LogLevel::Warning: logger->warn("{}", text); break;
        case LogLevel::Error: logger->error("{}", text); break;
    }
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::ErrorToConsole(std::string_view text) {
    Error(text);
    auto& s = State();
    bool consoleOn, playerErrors;
    {
        // The settings are copied under the lock and the slow write to stderr happens after it is
        // released.
        std::lock_guard lock(s.configMutex);
        consoleOn = std::find(s.sinks.begin(), s.sinks.end(), s.console) != s.sinks.end();
        playerErrors = s.playerErrors;
    }
    if (!consoleOn && playerErrors) {
        std::string line = "[error] " + std::string(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
}

// maxChars limits the escaped text, not the input bytes, and the closing note comes on top. With a
// limit of 3, "ab" and a newline give "ab... (1 more bytes)", as the two-character escape does not
// fit and is never split.
std::string Log::Printable(std::string_view text, size_t maxChars) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    size_t used = 0;
    for (; used < text.size(); ++used) {
        // Unsigned, so bytes from 0x80 up do not become negative and spoil the table index below.
        const unsigned char c = static_cast<unsigned char>(text[used]);
        std::string piece;
        switch (c) {
            case '\n': piece = "\\n"; break;
            case '\r': piece = "\\r"; break;
            case '\t': piece = "\\t"; break;
            // Doubled so that a backslash and an n in the input stay distinct from an escaped
            // newline.
            case '\\': piece = "\\\\"; break;
            default:
                if (c >= 0x20 && c < 0x7f) {
                    piece.assign(1, static_cast<char>(c));
                } else {
                    piece = {'\\', 'x', kHex[c >> 4], kHex[c & 0xf]};
                }
        }
        if (out.size() + piece.size() > maxChars) break;
        out += piece;
    }
    if (used < text.size()) out += "... (" + std::to_string(text.size() - used) + " more bytes)";
    return out;
}

void Log::SetConsole(bool on, bool playerErrors) {
    auto& s = State();
    std::lock_guard lock(s.configMutex);
    s.playerErrors = playerErrors;
    // Removed first even when switching on, so repeated calls never list the console twice and
    // print lines double.
    std::erase(s.sinks, s.console);
    if (on) s.sinks.push_back(s.console);
    s.Rebuild(s.sinks);
}

bool Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.configMutex);
    try {
        // The true empties an existing file. Opening throws on failure before the list is touched,
        // so the former outputs carry on; each success adds a file beside earlier ones.
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.sinks.push_back(file);
        s.Rebuild(s.sinks);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
}

std::vector<LogLine> Log::Captured() { return State().capture->Lines(); }

// Matches a whole line exactly, not a part of one, and copies the capture on each call.
bool Log::Contains(std::string_view text) {
    for (const auto& line : Captured())
        if (line.text == text) return true;
    return false;
}

void Log::ClearCapture() { State().capture->Clear(); }

}  // namespace engine
