#pragma once
// The headless scenario runner: runs scripts of one command a line against the real game.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"

namespace harness {

struct RunnerOptions {
    app::Options game;         // saveDir empty: a fresh temporary save folder per script
    bool keepSaveDir = false;  // --save-dir given: use it and keep it
    bool keepGame = false;     // a script that passes leaves the application running (TakeGame)
};

class Runner {
public:
    explicit Runner(RunnerOptions options);
    ~Runner();

    // Runs one script. Exit code: 0 passed, 1 an expectation failed, 2 a bad script or a load error.
    // Messages go to stderr as "FILE:LINE: ...".
    int RunFile(const std::filesystem::path& file);
    int RunText(const std::string& text, const std::string& label);

    // The application the last script left running (RunnerOptions::keepGame), or null.
    std::unique_ptr<app::Game> TakeGame();

    // For commands.
    app::Game& game();     // creates the application (without booting a scene) on first use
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
    std::unique_ptr<app::Game> game_;
};

// Splits a script line into words; double quotes group words, \" inside quotes is a quote.
// Throws ScriptError on an unterminated quote.
std::vector<std::string> SplitLine(const std::string& line);

void RegisterCoreCommands();
void RegisterAllCommands();  // CommandList.cpp

}  // namespace harness
