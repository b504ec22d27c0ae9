// desktop-shot: the window front end driven by scenario scripts, for screenshots and frame-rate runs.
//   desktop-shot [--data DIR] [--save-dir DIR] [--ads K=V,...] [--script FILE]... --frames N [--screenshot FILE.png]
//                [--capture FILE] [--gles] [--quality 0-2] [--settings FILE] [--page NAME[:TAB]]
// The scripts set the game up headless (load a scene, click through the menu); the window then runs N
// frames and writes its picture. The frame rate of those N frames is printed. --settings plays with a
// player's settings file; --page opens one of the desktop's pages (a settings tab by its number).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "main/Window.h"
#include "desktop/Pages.h"
#include "platform/engine/Application.h"

int main(int argc, char** argv) {
    entry::WindowOptions o;
    o.game.dataDir = MS_DEFAULT_DATA_DIR;
    o.frames = 60;
    int quality = -1;
    std::string page;
    int tab = 0;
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
        else if (a == "--settings" && hasValue) o.settingsFile = argv[++i];
        else if (a == "--page" && hasValue) {
            page = argv[++i];
            if (const size_t colon = page.find(':'); colon != std::string::npos) {
                tab = std::atoi(page.c_str() + colon + 1);
                page.resize(colon);
            }
        }
        else {
            std::fprintf(stderr, "usage: desktop-shot [--data DIR] [--save-dir DIR] [--ads K=V,...] [--script FILE]... "
                                 "[--size WxH] [--gles] [--quality 0-2] [--settings FILE] [--page NAME[:TAB]] --frames N "
                                 "[--screenshot FILE.png] [--capture FILE]\n");
            return 2;
        }
    }
    if (o.frames <= 0) o.frames = 1;
    // The settings' quality for the whole run: the scripts' scenes may set it again.
    o.beforeFrame = [&](int frame) {
        if (quality >= 0) engine::Application::SetQualityLevel(quality);
        if (page.empty()) return;
        if (frame == 0) engine::Application::RequestPage(page);
        // A tab is clicked as the player would: its button pressed and let go.
        if (page == "settings" && tab > 0 && (frame == 2 || frame == 3)) {
            const int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
            const auto tabs = desktop::Pages::SettingsLayout({static_cast<float>(w), static_cast<float>(h)}).tabs;
            if (static_cast<size_t>(tab) >= tabs.size()) return;
            SDL_Event e{};
            e.type = frame == 2 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(tabs[static_cast<size_t>(tab)].center().x);
            e.button.y = h - static_cast<int>(tabs[static_cast<size_t>(tab)].center().y);
            SDL_PushEvent(&e);
        }
    };
    return entry::PlayInWindow(o);
}
