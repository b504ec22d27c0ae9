#pragma once
// The headless scenario runner: runs scripts of one command a line against the real game.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/Game.h"

namespace harness {

struct RunnerOptions {
    GameOptions game;          // saveDir empty: a fresh temporary save folder per script
    bool keepSaveDir = false;  // --save-dir given: use it and keep it
};

class Runner {
public:
    explicit Runner(RunnerOptions options);
    ~Runner();

    // Runs one script. Exit code: 0 passed, 1 an expectation failed, 2 a bad script or a load error.
    // Messages go to stderr as "FILE:LINE: ...".
    int RunFile(const std::filesystem::path& file);
    int RunText(const std::string& text, const std::string& label);

    // For commands.
    Game& game();                 // creates the application (without booting a scene) on first use
    bool hasGame() const { return game_ != nullptr; }
    void Restart();               // `start`: a fresh application on the same save folder, booted
    void Advance(int frames);     // frames of 1/60 s
    const std::filesystem::path& saveDir() const { return saveDir_; }

    static constexpr double kFrameSeconds = 1.0 / 60.0;

private:
    void PrepareSaveDir();
    void DropGame();

    RunnerOptions options_;
    std::filesystem::path saveDir_;
    bool ownsSaveDir_ = false;
    std::unique_ptr<Game> game_;
};

// Splits a script line into words; double quotes group words, \" inside quotes is a quote.
// Throws ScriptError on an unterminated quote.
std::vector<std::string> SplitLine(const std::string& line);

void RegisterCoreCommands();
void RegisterAllCommands();  // CommandList.cpp

}  // namespace harness
