#pragma once
// Recording a session and playing it back.
//
// A recording holds everything from outside that reached the game from its start: the seed, the
// advert settings, the save as it was, and frame by frame the frame's duration, the buttons and axes
// the front end wrote, the buttons clicked and the advert answers given (close, earn, click, the
// consent form's answers). Every few frames it also holds the state hash: the scenes (every object
// and every registered field), the random generator's state and the game clock. Played back on the
// same build and data, the same frames give the same hashes bit for bit; the first checkpoint whose
// hash differs names the frame where the run went its own way.
//
// The file is JSON lines: a header, then one line for each frame that has something to say (frames
// in between repeat the last duration and change nothing), then an end line with the frame count.
//   {"recording":1,"seed":1,"data":"9f...","ads":"","save":{"Gem":5},"frame":0.0166..}
//   {"f":12,"in":{"buttons":{"Fire":[true,false]}},"pre":[["click","/Canvas/PlayButton"]],"hash":"..."}
//   {"end":600}
// Input the scripts give through their test-only commands (set, place, call, store set) is not
// player input and is not recorded; a replay of such a run reports where it parts from it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/touch/TouchInput.h"

namespace engine {
class Engine;
}

namespace app {

class Game;
struct Options;

inline constexpr int kRecordingVersion = 1;
// A state hash every this many frames.
inline constexpr int kCheckpointFrames = 10;
// The longest recording played back: a day at 60 frames a second, as long as the longest headless
// run (--seconds takes at most a day). A longer end line is a damaged or made-up file, and would
// keep the replay running for days.
inline constexpr long long kMaxRecordingFrames = 24LL * 60 * 60 * 60;
// A frame's recorded length: a window held still for a while gives long frames, never an hour.
inline constexpr double kMaxFrameSeconds = 3600;
// A day of play with a line every frame is some 200 MB; anything larger is not one of ours.
inline constexpr size_t kRecordingLimit = size_t{256} << 20;

// A recording read and checked in full, before any frame is played.
struct Recording {
    uint64_t seed = 1;
    std::string data, ads;
    std::vector<std::pair<std::string, int>> save;  // checked as an imported save is
    std::optional<bool> consent;
    int difficulty = 1;
    std::map<long long, nlohmann::json> frames;  // by frame number, each line's fields checked
    long long end = 0;
};
// False with one sentence in error (naming the line) when text is not a whole recording of this
// version whose every line has the fields and kinds the recorder writes.
bool ParseRecording(const std::string& text, Recording& out, std::string& error);

// Every file of the data folder, names and bytes: a recording made on other data cannot replay.
uint64_t DataHash(const std::filesystem::path& dataDir);
// The scenes, the random generator's state and the clock.
uint64_t SessionStateHash(const engine::Engine& engine);

class Recorder {
public:
    // Opens the file and writes the header. Throws std::runtime_error when it cannot be written.
    Recorder(Game& app, const std::filesystem::path& file);
    ~Recorder();  // writes the end line
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void BeforeFrame(double realSeconds);
    void AfterFrame();

private:
    void Note(const char* kind, const std::string& what);
    void CheckWritten();

    Game& app_;
    std::filesystem::path file_;
    std::ofstream out_;
    bool failed_ = false;
    long long frame_ = 0;
    bool inFrame_ = false;
    double lastDt_ = -1;
    touch::TouchInput::Written lastWrites_;  // as the last frame left them
    nlohmann::json pendingLine_ = nlohmann::json::object();
    nlohmann::json pre_ = nlohmann::json::array();     // given between frames, before the next
    nlohmann::json queued_ = nlohmann::json::array();  // given during a frame (queued input)
};

// Plays a recording back headless on a fresh copy of its save, with the data folder of `base`.
// Exit code: 0 every checkpoint matched; 1 a checkpoint differs (one line names its frame);
// 2 the file is not a recording of this data.
int Replay(const std::filesystem::path& file, const Options& base, std::ostream& out, std::ostream& err);

}  // namespace app
