#pragma once
// The desktop front end: the game in a window. SDL2 opens the window, the audio device and the game
// controllers; OpenGL draws the scenes; keyboard, mouse, controllers and the on-screen controls feed
// the touch-input layer by action name. The front end only reads the scene and writes input.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "desktop/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace desktop {

// What the front end is doing, for tests: the settings in force and what they turned into.
struct FrameView {
    float turnRate = 0;                  // axis units per pixel of mouse travel
    float masterVolume = 1, musicVolume = 1, effectsVolume = 1;  // what the mixer plays with
    bool fullscreen = false;
    int windowWidth = 0, windowHeight = 0;
    bool touchControlsShown = true;      // the on-screen controls are drawn and take touches
    std::string page;                    // the desktop page open ("settings", "controls"), or ""
    std::vector<std::string> notices;    // messages on screen now
    std::vector<std::string> captions;   // sound captions on screen now, oldest first
    std::string subtitle;                // the mission text shown as a subtitle, "" when none
    // The scene's texts drawn this frame and the rectangles of their letters (bottom-left screen space).
    std::vector<std::pair<const engine::GameObject*, engine::UiRect>> texts;
};

struct Options {
    // The window's size; 0 takes the player's settings (1280 x 720 by default).
    int width = 0, height = 0;
    bool fullscreen = false;             // full screen whatever the settings say
    std::filesystem::path settingsFile;  // empty: $XDG_CONFIG_HOME/mission-shooter/settings.json
    int frames = 0;          // 0: run until the window is closed; N: run N frames of 1/60 s, then exit
    std::string screenshot;  // with frames: the window's picture after the last frame, as PNG
    std::string capture;     // with frames: what the last frame drew, for the bare-OpenGL comparison
    std::string keymap;      // empty: <data>/keymap.json
    bool vsync = true;       // follow the display's rate (MS_VSYNC=0 in the environment turns it off)
    bool gles = false;       // draw on an OpenGL ES 2.0 context, as a phone would, instead of desktop OpenGL
    // Called with the frame's number before its events are read (tests push SDL events here).
    std::function<void(int frame)> beforeFrame;
    // Called after each frame is drawn.
    std::function<void(int frame, const FrameView& view)> afterFrame;
};

// Looks at the game and its picture after the last of Options::frames (tests).
using Inspector = std::function<void(app::Game& game, const Rgba& picture)>;

// Whether a window can be opened at all; when not, says so in one line, with how to run headless.
bool CanOpenWindow();

// Plays the application, set up and started by the caller, in a window. Returns the exit code: 0
// after a clean close, 2 when there is no display (after one line saying so and how to run
// headless) or no OpenGL context (desktop 2.1, or ES 2.0 with Options::gles).
int Run(const Options& options, app::Game& game, const Inspector& inspect = {});

// The same front end, advanced one frame at a time by its caller: a browser page runs the game from
// its own frame loop, which must return to the browser after every frame.
class Session {
public:
    // Opens the window (in a browser, the page's canvas) on the started application; null with the
    // exit code in *code when there is no window or no OpenGL context.
    static std::unique_ptr<Session> Open(const Options& options, app::Game& game, int* code);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // One frame of realSeconds. False once the player or the game closed it, or the last of
    // Options::frames is drawn.
    bool Frame(double realSeconds);
    // After the last counted frame: the screenshot and the inspector, as Run does; the exit code.
    int Finish(const Inspector& inspect = {});

private:
    explicit Session(const Options& options);
    struct Parts;
    Options options_;
    std::unique_ptr<Parts> parts_;
    int frame_ = 0;
};

}  // namespace desktop
