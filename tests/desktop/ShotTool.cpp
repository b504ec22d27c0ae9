// desktop-shot: the window front end driven by scenario scripts, for screenshots and frame-rate runs.
//   desktop-shot [--data DIR] [--save-dir DIR] [--ads K=V,...] [--script FILE]... --frames N [--screenshot FILE.png]
//                [--capture FILE] [--gles] [--quality 0-2]
// The scripts set the game up headless (load a scene, click through the menu); the window then runs N
// frames and writes its picture. The frame rate of those N frames is printed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/Window.h"
#include "platform/engine/Application.h"

int main(int argc, char** argv) {
    entry::WindowOptions o;
    o.game.dataDir = MS_DEFAULT_DATA_DIR;
    o.frames = 60;
    int quality = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--data" && hasValue) o.game.dataDir = argv[++i];
        else if (a == "--save-dir" && hasValue) o.game.saveDir = argv[++i];
        else if (a == "--ads" && hasValue) o.game.adsSettings = argv[++i];
        else if (a == "--script" && hasValue) o.scripts.emplace_back(argv[++i]);
        else if (a == "--frames" && hasValue) o.frames = std::atoi(argv[++i]);
        else if (a == "--screenshot" && hasValue) o.screenshot = argv[++i];
        else if (a == "--capture" && hasValue) o.capture = argv[++i];
        else if (a == "--gles") o.gles = true;
        else if (a == "--quality" && hasValue) quality = std::atoi(argv[++i]);
        else if (a == "--size" && hasValue) std::sscanf(argv[++i], "%dx%d", &o.width, &o.height);
        else {
            std::fprintf(stderr, "usage: desktop-shot [--data DIR] [--save-dir DIR] [--ads K=V,...] [--script FILE]... "
                                 "[--size WxH] [--gles] [--quality 0-2] --frames N [--screenshot FILE.png] [--capture FILE]\n");
            return 2;
        }
    }
    if (o.frames <= 0) o.frames = 1;
    // The settings' quality for the whole run: the scripts' scenes may set it again.
    if (quality >= 0) o.beforeFrame = [quality](int) { engine::Application::SetQualityLevel(quality); };
    return entry::PlayInWindow(o);
}
