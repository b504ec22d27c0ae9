#pragma once
// The scenario runner's command table. Each subsystem that scripts can drive adds its commands in its
// own file (AdsCommands.cpp, PlayerCommands.cpp ...) through a Register*Commands function listed in
// CommandList.cpp.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace harness {

// A failed expectation (exit 1) or a bad script line (exit 2). The runner adds "FILE:LINE: ".
struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;  // message: "expected ..., got ..."
};
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Runner;

struct CommandContext {
    Runner& runner;
    const std::vector<std::string>& args;  // after the command word

    // Path forms: "/A/B", "//Name", "[N]" child segments, "path#Type", "//#Type". Throw ScriptError
    // when nothing answers.
    engine::GameObject& Object(const std::string& path) const;
    engine::Component& ComponentAt(const std::string& pathWithType) const;
    float Number(size_t index) const;  // ScriptError when missing or not a number
    int Integer(size_t index) const;
    const std::string& Arg(size_t index) const;  // ScriptError when missing
    void Advance(int frames) const;              // run frames of 1/60 s through the runner
};

using Command = std::function<void(CommandContext&)>;

// Adds or replaces a command word. "ads close" and similar are one word ("ads") with arguments.
void RegisterCommand(const std::string& word, Command command);
const Command* FindCommand(const std::string& word);

}  // namespace harness
