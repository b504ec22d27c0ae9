// mission-shooter in a browser page: the desktop's drawing, sound and input on the page's canvas,
// under the browser's own frame loop (emscripten_set_main_loop: every frame returns to the browser,
// so nothing waits inside a frame and no stack unwinding is needed).
//
// The page (src/web/site/index.html) mounts the save folder from the browser's storage before the
// game starts and passes its address's query as arguments:
//   --frames N        run N frames of 1/60 s, then stop on the last picture (tests, screenshots)
//   --script FILE     set the game up with a scenario script first, as the desktop's --script does
//                     (on a fresh save of its own, or on the page's save with --keep-save 1)
//   --ads KEY=VALUE,...  --seed N
// The save, the consent answer and the settings live in /save, which the page writes back to the
// browser's storage after every frame that wrote to it, and when the page is hidden or left.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/Game.h"
#include "desktop/Desktop.h"
#include "harness/Runner.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Text.h"
#include "platform/scene/Paths.h"

namespace fs = std::filesystem;

// The page's side of the front end (src/web/site/game.js).
EM_JS(void, ms_page_open_url, (const char* url), { Module.msOpenUrl(UTF8ToString(url)); });
EM_JS(void, ms_page_frame_done, (), { Module.msFrameDone(); });
EM_JS(void, ms_page_stopped, (int code), { Module.msStopped(code); });
EM_JS(double, ms_page_pixel_ratio, (), { return window.devicePixelRatio || 1; });

// src/web/Library.js: pulls in the runtime helpers SDL's sound calls from its own JavaScript.
extern "C" void ms_page_sound_helpers();

namespace {

constexpr const char* kSaveDir = "/save";
constexpr const char* kDataDir = "/data";

struct Page {
    desktop::Options view;
    std::unique_ptr<harness::Runner> runner;  // keeps a script's temporary folders until the end
    std::unique_ptr<app::Game> game;
    std::unique_ptr<desktop::Session> session;
    double lastSeconds = 0;
    std::string answer;  // the last text handed to the page
};

Page* g_page = nullptr;

void Frame(void*) {
    Page& p = *g_page;
    const double now = emscripten_get_now() / 1000.0;
    const double dt = p.lastSeconds > 0 ? now - p.lastSeconds : 1.0 / 60.0;
    p.lastSeconds = now;
    const bool more = p.session->Frame(dt);
    // What the player was shown as saved goes to the browser's storage straight away.
    ms_page_frame_done();
    if (!more) {
        emscripten_cancel_main_loop();
        ms_page_stopped(p.session->Finish());
    }
}

int Start(int argc, char** argv) {
    app::Options options;
    options.dataDir = kDataDir;
    options.saveDir = kSaveDir;
    std::vector<fs::path> scripts;
    bool keepSave = false;
    auto& view = g_page->view;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--frames") view.frames = std::atoi(value.c_str());
        else if (key == "--script") scripts.emplace_back(value);
        else if (key == "--keep-save") keepSave = value == "1";
        else if (key == "--ads") options.adsSettings = value;
        else if (key == "--seed") options.seed = std::strtoull(value.c_str(), nullptr, 10);
        else std::cerr << "mission-shooter: unknown page argument " << key << "\n";
    }
    view.settingsFile = fs::path(kSaveDir) / "settings.json";
    view.gles = true;  // WebGL 1 is OpenGL ES 2.0
    // The canvas fills the page; SDL follows its size in the device's pixels.
    view.width = 0;
    view.height = 0;
    Page& p = *g_page;
    if (!scripts.empty()) {
        harness::RunnerOptions ro;
        ro.game = options;
        if (!keepSave) ro.game.saveDir.clear();  // a script's run gets a fresh save, as on the desktop
        ro.keepSaveDir = keepSave;
        ro.keepGame = true;
        p.runner = std::make_unique<harness::Runner>(ro);
        for (const auto& script : scripts)
            if (const int code = p.runner->RunFile(script); code != 0) return code;
        p.runner->game();
        p.game = p.runner->TakeGame();
        if (!p.game->engine().activeScene()) p.game->Start();
        if (!keepSave) view.settingsFile.clear();
    } else {
        options.deterministicAds = view.frames > 0;
        p.game = std::make_unique<app::Game>(options);
        p.game->Start();
    }
    // Links the player follows open in a new tab.
    engine::Application::SetUrlOpener([](const std::string& url) {
        ms_page_open_url(url.c_str());
        return true;
    });
    int code = 0;
    p.session = desktop::Session::Open(view, *p.game, &code);
    if (!p.session) return code ? code : 2;
    return 0;
}

// A vector of an object's placement (its position, its forward) as the page reads it, or "" when
// there is no such object.
template <class Get>
const char* VectorAnswer(const char* path, Get get, int digits) {
    g_page->answer.clear();
    if (!g_page->game) return "";
    const engine::GameObject* o = scene::FindObject(g_page->game->engine(), path);
    if (!o) return "";
    const engine::Vec3 v = get(o->transform());
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.*f %.*f %.*f", digits, v.x, digits, v.y, digits, v.z);
    g_page->answer = buf;
    return g_page->answer.c_str();
}

}  // namespace

// Questions the page (and the browser tests) ask the running game.
extern "C" {

// The active scene's name, "" before the first.
EMSCRIPTEN_KEEPALIVE const char* ms_scene() {
    g_page->answer = g_page && g_page->game ? engine::SceneManager::ActiveSceneName() : "";
    return g_page->answer.c_str();
}

// A saved value, as the game reads it.
EMSCRIPTEN_KEEPALIVE int ms_store_get(const char* key) {
    return g_page && g_page->game ? g_page->game->save().GetInt(key) : 0;
}

// Whether an object (any scenario-script path) is active in the hierarchy: 1, 0, or -1 when absent.
EMSCRIPTEN_KEEPALIVE int ms_active(const char* path) {
    if (!g_page || !g_page->game) return -1;
    const engine::GameObject* o = scene::FindObject(g_page->game->engine(), path);
    return o ? (o->activeInHierarchy() ? 1 : 0) : -1;
}

// The text an object's Text shows; "" when it has none.
EMSCRIPTEN_KEEPALIVE const char* ms_text(const char* path) {
    g_page->answer.clear();
    if (!g_page->game) return "";
    engine::GameObject* o = scene::FindObject(g_page->game->engine(), path);
    if (const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr) g_page->answer = t->text;
    return g_page->answer.c_str();
}

// An object's place in the world as "x y z"; "" when absent.
EMSCRIPTEN_KEEPALIVE const char* ms_position(const char* path) {
    return VectorAnswer(path, [](const engine::Transform& t) { return t.position(); }, 3);
}

// Which way an object faces in the world, as "x y z" (its forward, unit length); "" when absent.
EMSCRIPTEN_KEEPALIVE const char* ms_forward(const char* path) {
    return VectorAnswer(path, [](const engine::Transform& t) { return t.forward(); }, 4);
}

// An object's on-screen rectangle in the page's CSS pixels, top-left origin, as "x y width height";
// "" when absent. Taps aimed at a button or a touch control land where the player would tap.
EMSCRIPTEN_KEEPALIVE const char* ms_rect(const char* path) {
    g_page->answer.clear();
    if (!g_page->game) return "";
    const engine::GameObject* o = scene::FindObject(g_page->game->engine(), path);
    if (!o) return "";
    const engine::UiRect r = engine::LayoutRect(*o);
    const double ratio = ms_page_pixel_ratio();
    const double screenHeight = engine::Screen::height();
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.1f %.1f %.1f %.1f", r.x / ratio, (screenHeight - r.y - r.height) / ratio,
                  r.width / ratio, r.height / ratio);
    g_page->answer = buf;
    return g_page->answer.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    g_page = new Page;  // lives as long as the page: the frame loop goes on after main returns
    ms_page_sound_helpers();
    try {
        if (const int code = Start(argc, argv); code != 0) {
            ms_page_stopped(code);
            return code;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        ms_page_stopped(2);
        return 2;
    }
    emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
    return 0;
}
