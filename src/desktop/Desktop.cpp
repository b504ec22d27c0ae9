#include "desktop/Desktop.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <thread>

#include "desktop/Accessibility.h"
#include "desktop/Assets.h"
#include "art/ArtSet.h"
#include "desktop/CaptureFile.h"
#include "desktop/Gl.h"
#include "desktop/Input.h"
#include "desktop/MenuNavigation.h"
#include "desktop/Overlays.h"
#include "desktop/Pages.h"
#include "desktop/Renderer.h"
#include "desktop/Settings.h"
#include "desktop/Sound.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/physics/Physics.h"
#include "platform/kit/LookController.h"
#include "platform/kit/NpcBodyZone.h"
#include "platform/kit/PlayerContract.h"
#include "platform/touch/TouchLayout.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/UiEvents.h"

namespace desktop {

namespace {

// Set by SIGTERM or SIGINT (the system shutting down, Ctrl+C in the terminal): the window ends after
// the frame in flight, as when the player closes it, so the frame's progress is committed, the
// save closed and the exit code 0.
volatile std::sig_atomic_t quitSignal = 0;

void AskToQuit(int) { quitSignal = 1; }

void AskToQuitOnSignals() {
    struct sigaction quit {};
    quit.sa_handler = AskToQuit;
    sigemptyset(&quit.sa_mask);
    sigaction(SIGTERM, &quit, nullptr);
    sigaction(SIGINT, &quit, nullptr);
}

}  // namespace

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A variable that is set but empty counts as no display. Run asks this before it touches SDL, so a
// headless machine gets the hint about running without a window.
bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

void NoDisplay(const std::string& why) {
    std::cerr << "mission-shooter: no display to open a window on (" << why
              << "); run headless instead: mission-shooter --headless --script FILE\n";
}

// SDL and the window, closed in reverse order whatever way Run leaves.
struct Window {
    // Both start null, so when Run leaves after a failed window or context the destructor frees
    // just what exists and still shuts SDL down.
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    ~Window() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Where the mouse is, for the hover look of buttons (bottom-left screen pixels; off screen: none).
struct Vec2Pointer {
    engine::Vec2 at{-1, -1};
    bool down = false;
};

// The window's drawable size in pixels (larger than the window's on high-density screens).
void DrawableSize(SDL_Window* w, int& width, int& height) {
    SDL_GL_GetDrawableSize(w, &width, &height);
    // A zero size is raised to 1, so later code that divides by the width or height has a usable
    // value.
    width = std::max(width, 1);
    height = std::max(height, 1);
}

}  // namespace

class Frontend {
public:
    Frontend(const Options& options, SDL_Window* window, app::Game& game, Settings& settings,
             std::filesystem::path settingsFile)
        : options_(options), window_(window), game_(game),
          assets_(&game.loader(), game.options().dataDir, 44100),
          renderer_(assets_, kFont),
          sound_(assets_, options.frames == 0),
          keymapFile_(KeymapFile(options)),
          input_(LoadKeymap(keymapFile_, game.options().dataDir)),
          touch_(TouchList(input_.keymap()), input_),
          settings_(settings), settingsFile_(std::move(settingsFile)),
          pages_(settings_, input_.keymap(), LoadKeymap({}, game.options().dataDir)) {
        DrawableSize(window_, width_, height_);
        engine::Screen::SetSize(width_, height_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
        UseArtSet();
        for (const auto& c : TouchList(input_.keymap())) touchNames_.insert(c.object);
        for (const auto& p : input_.keymap().touchPanels) touchNames_.insert(p);
        // The second fire button is there only when the player switched it on.
        hidden_ = [this](const engine::GameObject& g) {
            return (!TouchShown() && touchNames_.count(g.name()) > 0) ||
                   (g.name() == touch::kSecondFire && !settings_.touchLayout.secondFire);
        };
        touch_.SetHidden(hidden_);
        UseTouchLayout(game.options().dataDir);
        renderer_.SetStyler([this](const engine::GameObject& g, Renderer::ElementStyle& style) {
            // The mission texts' canvas gives the subtitle its words.
            if (settings_.subtitles)
                if (const auto* t = g.GetComponent<engine::Text>(); t && t->isActiveAndEnabled() && !t->text.empty())
                    if (const engine::Canvas* c = engine::CanvasOf(g); c && c->gameObject().name() == "MissionHUD") subtitle_ = t->text;
            return AccessibilityStyle(g, settings_, style);
        });
        ApplySettings(false);
    }
    ~Frontend() {
        if (cacheWriter_.joinable()) cacheWriter_.join();
        engine::SetUiPlacer({});
        for (auto* pad : pads_) SDL_GameControllerClose(pad);
        engine::Screen::Reset();
    }

    int Loop(const Inspector& inspect);
    // One frame of dt real seconds (its number counts from 0): events, the game, sound, the picture.
    // False once the window is closed, the game quits or the last counted frame is drawn.
    bool Step(double dt, int frame);
    // After the last counted frame: the capture, the screenshot and the inspector.
    int Finish(const Inspector& inspect);

private:
    // The player's own key map, which the controls page writes: the one named on the command line,
    // else the one beside the settings (a counted run without one writes none).
    static std::filesystem::path KeymapFile(const Options& o) {
        if (!o.keymap.empty()) return o.keymap;
        if (o.frames > 0) return {};
        const auto settings = Settings::DefaultFile();
        return settings.empty() ? settings : settings.parent_path() / "keymap.json";
    }
    // The player's key map when there is one, else the game's own (data/keymap.json).
    static Keymap LoadKeymap(const std::filesystem::path& own, const std::filesystem::path& dataDir) {
        std::error_code ec;
        const std::filesystem::path file = !own.empty() && std::filesystem::exists(own, ec) ? own : dataDir / "keymap.json";
        std::vector<std::string> errors;
        Keymap map = Keymap::Load(file, &errors);
        for (const auto& e : errors) engine::Log::Error("desktop: " + e);
        return map;
    }
    static std::vector<TouchControl> TouchList(const Keymap& map) {
        if (map.touch.is_null()) return DefaultTouchControls();
        std::vector<std::string> errors;
        auto list = ParseTouchControls(map.touch, &errors);
        for (const auto& e : errors) engine::Log::Error("desktop: keymap: " + e);
        return list;
    }
    void OpenPad(int index) {
        if (!SDL_IsGameController(index)) return;
        // Pads present at start are announced again as added; open each once.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        for (auto* pad : pads_)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
        if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
            pads_.push_back(pad);
            engine::Log::Info(std::string("desktop: game controller ") + SDL_GameControllerName(pad));
        }
    }
    engine::Vec2 screen() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    void HandleEvent(const SDL_Event& e);
    void PointerDown(const std::string& pointer, engine::Vec2 p);
    // A scene button clicks when the pointer that pressed it lets go over it, as on a desktop: the
    // button shows its pressed look meanwhile, and a press dragged off it does nothing.
    void PointerUp(const std::string& pointer, engine::Vec2 p);
    void SetCapture(bool on);
    bool CaptureAllowed() const;
    void LoseFocus();
    engine::Vec2 ToScreen(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const float sx = static_cast<float>(width_) / static_cast<float>(std::max(ww, 1));
        const float sy = static_cast<float>(height_) / static_cast<float>(std::max(wh, 1));
        return {static_cast<float>(x) * sx, static_cast<float>(height_) - static_cast<float>(y) * sy};
    }
    engine::Vec2 FingerPoint(float x, float y) const {
        return {x * static_cast<float>(width_), (1 - y) * static_cast<float>(height_)};
    }
    static std::string FingerName(SDL_FingerID id) { return "finger:" + std::to_string(static_cast<long long>(id)); }
    void Draw();
    // The generated textures and models. A set whose files are damaged is mended at once (a file or
    // two). With no set at all (a first start) or one that cannot be written, this run makes its
    // art in memory, so the soldiers are drawn all the same, and the cache is written on a thread of
    // its own: a first start is not held up by writing the files.
    void UseArtSet() {
        const std::filesystem::path root = art::DefaultCacheRoot();
        std::string error;
        std::vector<std::string> remade;
        const std::filesystem::path dir = art::CheckedArtSet(root, art::kDefaultSeed, &error, &remade);
        if (!remade.empty()) {
            std::string names;
            for (const auto& n : remade) names += (names.empty() ? "" : ", ") + n;
            engine::Log::Info("desktop: the art cache did not hold what its marker says; made again: " + names);
        }
        if (!dir.empty()) {
            assets_.UseArt(dir);
            return;
        }
        assets_.MakeArtInMemory(art::kDefaultSeed);
        if (!error.empty()) {
            engine::Log::Error("desktop: cannot keep the generated art (" + error + "); made it in memory for this run");
            return;
        }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        // A browser page has no threads and keeps no files between visits: its art stays in memory.
#else
        cacheWriter_ = std::thread([root] {
            std::string why;
            if (art::EnsureArtSet(root, art::kDefaultSeed, &why).empty())
                engine::Log::Error("desktop: cannot keep the generated art (" + why + "); made it in memory for this run");
        });
#endif
    }
    void Escape();
    void ToggleFullscreen();
    // The player's settings into the input, the mixer and the window; saved when the player changed them.
    void ApplySettings(bool save);
    void SaveKeymap();
    // The on-screen controls sit where the player's layout (else the game's default layout) puts
    // them: the placement moves the HUD's control objects, so drawing and touches follow it alike.
    void UseTouchLayout(const std::filesystem::path& dataDir) {
        std::vector<std::string> errors;
        touchDefaults_ = touch::TouchLayout::Load(dataDir / "touch_layout.json", &errors);
        for (const auto& e : errors) engine::Log::Error("desktop: " + e);
        pages_.SetTouchDefaults(touchDefaults_);
        for (const auto& c : touch::EditableControls()) placed_.insert(std::string(c.object));
        placed_.insert("grenadebutton2");
        engine::SetUiPlacer([this](const engine::GameObject& g, engine::Vec2 screen, engine::UiPlacement& out) {
            if (!placed_.count(g.name())) return ScaleHud(g, screen, out);
            const auto place = settings_.touchLayout.Find(g.name(), touch::ShapeOf(screen), touchDefaults_);
            if (!place) return false;
            out.rect = place->Rect(screen);
            out.opacity = place->opacity;
            // The pause button sits among the HUD's pieces at the top: it grows with them about its
            // corner, so the HUD scale keeps their arrangement.
            if (g.name() == "PauseButton" && settings_.hudScale != 1) {
                const engine::Vec2 at = place->anchor * screen, corner = at + (out.rect.min() - at) * settings_.hudScale;
                out.rect = {corner.x, corner.y, out.rect.width * settings_.hudScale, out.rect.height * settings_.hudScale};
            }
            return true;
        });
    }
    // The HUD scale: each of the level HUD's own pieces grows or shrinks about the point of the screen
    // it keeps to, so corners stay corners; panels that cover the screen stay as they are.
    bool ScaleHud(const engine::GameObject& g, engine::Vec2 screen, engine::UiPlacement& out) const {
        if (settings_.hudScale == 1) return false;
        const engine::GameObject* parent = g.parent();
        if (!parent || parent->parent() || parent->name() != "HUD") return false;
        const auto* rt = g.GetComponent<engine::RectTransform>();
        if (!rt || rt->anchorMin != rt->anchorMax) return false;
        const engine::UiRect own = engine::SceneLayoutRect(g, screen);
        const engine::Vec2 at = rt->anchorMin * screen, corner = at + (own.min() - at) * settings_.hudScale;
        out.rect = {corner.x, corner.y, own.width * settings_.hudScale, own.height * settings_.hudScale};
        return true;
    }
    touch::TouchLayout touchDefaults_;
    std::set<std::string, std::less<>> placed_;
    Captions captions_;
    std::string subtitle_;
    // Aim, each frame before the input goes to the game: aiming down the sights turns at its own rate
    // and, for a controller or touch, aim assist slows the look over an enemy and, in the first moments
    // of aiming down the sights, pulls the view a little toward the nearest hit zone ahead. It only
    // turns the view as a stick would; what a hit does is the game's alone.
    void Aim(double dt);
    void PullToward(engine::Camera& cam, float strength);
    bool wasZoomed_ = false;
    double pullLeft_ = 0;
    bool TouchShown() const {
        return settings_.onScreenControls == OnScreenControls::Always ||
               (settings_.onScreenControls == OnScreenControls::Automatic && touchUsed_);
    }
    // Keys, mouse and controllers hide the on-screen controls; a finger brings them back.
    enum class Device { Keys, Touch, Pad };
    void UsedDevice(Device d) {
        device_ = d;
        touchUsed_ = d == Device::Touch;
    }
    // A HUD text's {Action} names, in the words of the device in use: "W A S D", "the stick", "FIRE".
    std::string NameActions(const std::string& text) const;
    FrameView View() const;

    const Options& options_;
    SDL_Window* window_;
    app::Game& game_;
    AssetStore assets_;
    Renderer renderer_;
    SoundOutput sound_;
    std::filesystem::path keymapFile_;
    InputRouter input_;
    TouchControls touch_;
    AdOverlay ads_;
    Settings& settings_;
    std::filesystem::path settingsFile_;
    Pages pages_;
    PadMenu padMenu_{input_.keymap().escape};
    std::set<std::string> touchNames_;
    std::map<std::string, engine::Ref<engine::Button>> pressed_;  // by pointer
    std::map<std::string, engine::Vec2> lookFingers_;  // fingers dragging the view, at their last point
    engine::UiHidden hidden_;
    bool touchUsed_ = false;
    Device device_ = Device::Keys;
    bool minimised_ = false;
    std::pair<int, int> appliedSize_{0, 0};
    Vec2Pointer pointer_;
    std::vector<SDL_GameController*> pads_;
    int width_ = 1, height_ = 1;
    bool running_ = true;
    std::thread cacheWriter_;  // a first start's art cache, written beside the game
    bool drawn_ = false;  // a picture is drawn and waits to be shown
    double fps_ = 0;
};

bool Frontend::CaptureAllowed() const {
    if (ads_.blocking() || pages_.open()) return false;
    const std::string scene = engine::SceneManager::ActiveSceneName();
    for (const auto& s : input_.keymap().captureScenes)
        if (s == scene) return engine::Time::timeScale() > 0;
    return false;
}

void Frontend::SetCapture(bool on) {
    if (on == input_.mouseCaptured) return;
    // Whatever the left (1) and right (3) buttons hold is let go on a switch in either direction,
    // so no held action carries over from one mode to the other.
    input_.ReleaseSource("mouse:1");
    input_.ReleaseSource("mouse:3");
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    input_.mouseCaptured = on;
}

void Frontend::LoseFocus() {
    input_.ReleaseAll();
    touch_.ReleaseAll();
    lookFingers_.clear();
    SetCapture(false);
    // A level does not run on behind another window: it pauses through its own pause button.
    if (!ads_.blocking() && !pages_.open()) PauseForFocusLoss(input_.keymap().escape, screen(), hidden_);
}

void Frontend::Escape() {
    // Adverts first, then the desktop's own pages, then the scene's panels.
    if (ads_.Escape()) return;
    if (pages_.Escape()) return;
    SetCapture(false);
    const std::string pressed = desktop::Escape(input_.keymap().escape, screen(), hidden_);
    if (!pressed.empty()) engine::Log::Info("desktop: Escape pressed " + pressed);
}

void Frontend::ToggleFullscreen() {
    settings_.fullscreen = !settings_.fullscreen;
    ApplySettings(true);
}

void Frontend::ApplySettings(bool save) {
    input_.SetMouseSettings(settings_.mouseSensitivity, settings_.invertY);
    input_.SetAimSensitivity(settings_.aimSensitivity);
    input_.SetThumbLook(settings_.lookAcceleration, 1);
    engine::Screen::SetFieldOfView(settings_.fieldOfView);
    std::set<std::string> toggled;
    if (settings_.toggleAim) toggled.insert("Zoom");
    if (settings_.toggleCrouch) toggled.insert("Crouch");
    if (settings_.toggleSprint) toggled.insert("Sprint");
    input_.SetToggled(std::move(toggled));
    renderer_.SetShake(settings_.reducedFlashes ? 0.25f : 1.0f);
    sound_.SetVolumes(settings_.masterVolume, settings_.musicVolume, settings_.effectsVolume);
    engine::Application::SetDifficulty(settings_.difficulty);
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full != settings_.fullscreen) SDL_SetWindowFullscreen(window_, settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The window takes the size setting when it changes; a window the player dragged larger keeps
    // its size otherwise.
    const std::pair<int, int> size{settings_.windowWidth, settings_.windowHeight};
    if (appliedSize_.first && size != appliedSize_ && !settings_.fullscreen) SDL_SetWindowSize(window_, size.first, size.second);
    if (!settings_.fullscreen || !appliedSize_.first) appliedSize_ = size;
    // Counted runs keep their fixed frame times; a player's window follows the setting.
    if (options_.frames == 0) {
        const char* vsyncEnv = std::getenv("MS_VSYNC");
        const bool vsync = settings_.vsync && options_.vsync && !(vsyncEnv && std::string(vsyncEnv) == "0");
        SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    }
    if (!save || settingsFile_.empty()) return;
    std::string error;
    if (!settings_.Save(settingsFile_, &error)) engine::Log::Error("desktop: settings not saved: " + error);
}

void Frontend::Aim(double dt) {
    engine::Camera* cam = engine::Camera::main();
    kit::PlayerContract* player = cam ? cam->gameObject().GetComponentInParent<kit::PlayerContract>() : nullptr;
    const bool zoomed = player && player->zoomed;
    input_.SetAiming(zoomed);
    // Aim assist is for thumbs on sticks and glass; a mouse aims by itself.
    const float strength = device_ == Device::Keys ? 0.0f : settings_.aimAssist;
    float slowdown = 1;
    if (strength > 0 && cam && engine::Time::timeScale() > 0) {
        const engine::Vec3 eye = cam->transform().position();
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(eye, cam->transform().forward(), hit) && hit.collider && hit.collider->gameObject().tag == "Flesh")
            slowdown = 1 - 0.5f * strength;
        if (zoomed && !wasZoomed_) pullLeft_ = 0.2;
        if (zoomed && pullLeft_ > 0) {
            pullLeft_ -= dt;
            PullToward(*cam, strength);
        }
    }
    if (!zoomed) pullLeft_ = 0;
    wasZoomed_ = zoomed;
    input_.SetThumbLook(settings_.lookAcceleration, slowdown);
}

void Frontend::PullToward(engine::Camera& cam, float strength) {
    kit::LookController* look = cam.gameObject().GetComponentInParent<kit::LookController>();
    if (!look || look->sensitivityX <= 0 || look->sensitivityY <= 0) return;
    const engine::Vec3 eye = cam.transform().position();
    const engine::Quat toLocal = glm::inverse(cam.transform().rotation());
    // The nearest hit zone in a small cone ahead that the view can see.
    const float cone = 4 + 6 * strength;  // degrees
    float bestAngle = cone, yaw = 0, pitch = 0;
    std::vector<kit::NpcBodyZone*> zones;
    engine::Engine::Current().FindAll(zones);
    for (kit::NpcBodyZone* zone : zones) {
        engine::Collider* c = zone->gameObject().GetComponent<engine::Collider>();
        if (!c || !c->isActiveAndEnabled()) continue;
        const engine::Vec3 at = c->bounds().center;
        const engine::Vec3 local = toLocal * (at - eye);
        if (local.z <= 0.1f) continue;
        const float y = glm::degrees(std::atan2(local.x, local.z));
        const float p = glm::degrees(std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z)));
        const float angle = std::sqrt(y * y + p * p);
        if (angle >= bestAngle) continue;
        engine::RaycastHit hit;
        const float distance = glm::length(at - eye);
        if (engine::Physics::Raycast(eye, (at - eye) / distance, distance, hit) && hit.collider &&
            &hit.collider->bodyObject() != &c->bodyObject())
            continue;  // behind a wall or another body
        bestAngle = angle;
        yaw = y;
        pitch = p;
    }
    if (bestAngle >= cone) return;
    // A fraction of the way each frame: the pull eases in and never overshoots.
    const float k = 0.3f * strength;
    input_.AddLook(yaw * k / look->sensitivityX, pitch * k / look->sensitivityY);
}

void Frontend::SaveKeymap() {
    // Nothing stays held under an input that now names another action.
    input_.ReleaseAll();
    if (keymapFile_.empty()) return;
    std::string error;
    if (!input_.keymap().Save(keymapFile_, &error)) engine::Log::Error("desktop: key map not saved: " + error);
}

std::string Frontend::NameActions(const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            out += text[i++];
            continue;
        }
        const std::string action = text.substr(i + 1, close - i - 1);
        std::string name;
        const bool touch = TouchShown();
        if (action == "Move") name = touch ? "the stick" : device_ == Device::Pad ? "the left stick" : "W A S D";
        else if (action == "Look") name = touch ? "the view" : device_ == Device::Pad ? "the right stick" : "the mouse";
        else if (touch) {
            name = action;
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (device_ == Device::Pad) {
            for (const auto& b : input_.keymap().Bindings())
                if (b.action == action && !b.controller.empty()) name = b.controller.front();
        } else {
            name = input_.keymap().KeyFor(action);
        }
        out += name.empty() ? action : name;
        i = close + 1;
    }
    return out;
}

FrameView Frontend::View() const {
    FrameView v;
    v.turnRate = input_.turnRate();
    v.masterVolume = sound_.mixer().masterVolume();
    v.musicVolume = sound_.musicVolume();
    v.effectsVolume = sound_.effectsVolume();
    v.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_GetWindowSize(window_, &v.windowWidth, &v.windowHeight);
    v.touchControlsShown = TouchShown();
    v.page = pages_.page();
    v.notices = pages_.notices();
    v.captions = captions_.shown();
    v.subtitle = subtitle_;
    for (const Renderer::DrawnText& t : renderer_.drawnTexts()) v.texts.emplace_back(t.object, t.rect);
    return v;
}

void Frontend::PointerDown(const std::string& pointer, engine::Vec2 p) {
    // Adverts sit on top of everything; then the desktop's pages; then the on-screen controls; then
    // the topmost live button.
    if (ads_.PointerDown(p, screen())) return;
    if (pages_.PointerDown(p, screen())) return;
    if (TouchShown() && touch_.Down(pointer, p, screen())) return;
    if (engine::Button* b = engine::UiEvents::ButtonAt(p, screen(), hidden_)) {
        pressed_[pointer] = b;
        return;
    }
    // A mouse click on the bare world of a level grabs the mouse for looking around; a finger there
    // drags the view round until it lifts.
    if (pointer == "mouse" && CaptureAllowed()) SetCapture(true);
    else if (pointer != "mouse" && CaptureAllowed()) lookFingers_[pointer] = p;
}

void Frontend::PointerUp(const std::string& pointer, engine::Vec2 p) {
    auto it = pressed_.find(pointer);
    if (it == pressed_.end()) return;
    engine::Button* b = it->second.get();
    pressed_.erase(it);
    if (b && engine::UiEvents::ButtonAt(p, screen(), hidden_) == b) engine::UiEvents::QueueClick(*b);
}

void Frontend::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: LoseFocus(); break;
                // Only a minimised or hidden window is in the background, as a phone's app behind
                // another; a window merely behind another one is still on screen.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (minimised_) break;
                    minimised_ = true;
                    LoseFocus();
                    engine::Application::SetForeground(false);
                    sound_.Pause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (!minimised_) break;
                    minimised_ = false;
                    engine::Application::SetForeground(true);
                    sound_.Pause(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    DrawableSize(window_, width_, height_);
                    engine::Screen::SetSize(width_, height_);
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            UsedDevice(Device::Keys);
            const SDL_Keycode key = e.key.keysym.sym;
            // The controls page waiting for a new binding takes the key itself; Escape keeps the old one.
            if (key != SDLK_ESCAPE && pages_.KeyPressed(key)) break;
            if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
                ToggleFullscreen();
                break;
            }
            if (key == SDLK_F3) {
                settings_.frameCounter = !settings_.frameCounter;
                ApplySettings(true);
                break;
            }
            if (key == SDLK_ESCAPE) {
                Escape();
                break;
            }
            if (pages_.open()) break;
            if (key == input_.keymap().captureKey) {
                SetCapture(!input_.mouseCaptured && CaptureAllowed());
                break;
            }
            if (ads_.blocking()) break;
            input_.Key(key, true);
            break;
        }
        case SDL_KEYUP: input_.Key(e.key.keysym.sym, false); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            UsedDevice(Device::Keys);
            if (e.button.button != SDL_BUTTON_LEFT && pages_.MouseButtonPressed(e.button.button)) break;
            pointer_.down = e.button.button == SDL_BUTTON_LEFT;
            if (!input_.mouseCaptured) pointer_.at = ToScreen(e.button.x, e.button.y);
            if (input_.mouseCaptured) input_.MouseButton(e.button.button, true);
            else if (e.button.button == SDL_BUTTON_LEFT) PointerDown("mouse", ToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) pointer_.down = false;
            input_.MouseButton(e.button.button, false);
            if (e.button.button == SDL_BUTTON_LEFT) {
                touch_.Up("mouse");
                pages_.PointerUp();
                PointerUp("mouse", ToScreen(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (input_.mouseCaptured) {
                UsedDevice(Device::Keys);
                input_.MouseMotion(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
            } else {
                pointer_.at = ToScreen(e.motion.x, e.motion.y);
                pages_.PointerMove(pointer_.at, screen());
                touch_.Move("mouse", pointer_.at, screen());
            }
            break;
        case SDL_MOUSEWHEEL: input_.Wheel(e.wheel.preciseY); break;
        case SDL_FINGERDOWN:
            UsedDevice(Device::Touch);
            PointerDown(FingerName(e.tfinger.fingerId), FingerPoint(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (auto look = lookFingers_.find(FingerName(e.tfinger.fingerId)); look != lookFingers_.end()) {
                // Screen pixels, y down the screen as the mouse's.
                const engine::Vec2 at = FingerPoint(e.tfinger.x, e.tfinger.y), moved = at - look->second;
                look->second = at;
                if (CaptureAllowed()) input_.TouchLook(moved.x, -moved.y, static_cast<float>(height_));
            }
            pages_.PointerMove(FingerPoint(e.tfinger.x, e.tfinger.y), screen());
            touch_.Move(FingerName(e.tfinger.fingerId), FingerPoint(e.tfinger.x, e.tfinger.y), screen());
            break;
        case SDL_FINGERUP:
            lookFingers_.erase(FingerName(e.tfinger.fingerId));
            touch_.Up(FingerName(e.tfinger.fingerId));
            pages_.PointerUp();
            PointerUp(FingerName(e.tfinger.fingerId), FingerPoint(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A pad pulled out mid-game lets go of everything it held.
            for (auto it = pads_.begin(); it != pads_.end(); ++it) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                input_.ReleaseAll();
                break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down) UsedDevice(Device::Pad);
            if (down && pages_.PadButtonPressed(button)) break;
            // Start and back are the controller's Escape.
            if (button == SDL_CONTROLLER_BUTTON_START || button == SDL_CONTROLLER_BUTTON_BACK) {
                if (down) Escape();
                break;
            }
            if (padMenu_.Button(button, down, screen(), hidden_)) break;
            input_.PadButton(button, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (std::abs(e.caxis.value) > 8000) UsedDevice(Device::Pad);
            if (padMenu_.Axis(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value, screen(), hidden_)) break;
            input_.PadAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
            break;
        default: break;
    }
}

void Frontend::Draw() {
    renderer_.SetPointer(pointer_.at, pointer_.down, padMenu_.focused());
    renderer_.SetHidden(hidden_);
    renderer_.SetTextFilter([this](const std::string& text) { return NameActions(text); });
    subtitle_.clear();
    renderer_.DrawScene(width_, height_);
    if (settings_.subtitles) DrawSubtitle(renderer_, screen(), subtitle_, settings_.textSize);
    if (settings_.captions) captions_.Draw(renderer_, screen(), settings_.textSize);
    if (TouchShown()) touch_.Draw(renderer_, screen());
    pages_.Draw(renderer_, screen());
    ads_.Draw(renderer_, screen(), pointer_.at);
    renderer_.EndFrame();
}

bool Frontend::Step(double dt, int frame) {
    const bool fixedFrames = options_.frames > 0;
    if (options_.beforeFrame) options_.beforeFrame(frame);
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (quitSignal != 0) running_ = false;
    if (!running_) return false;
    // A paused level, an advert or a page hands the mouse back so their panels can be clicked.
    if (input_.mouseCaptured && !CaptureAllowed()) SetCapture(false);
    touch_.Refresh(screen());
    if (!TouchShown()) touch_.ReleaseAll();
    padMenu_.Refresh(screen(), hidden_);

    if (dt > 0) fps_ = fps_ <= 0 ? 1 / dt : fps_ * 0.9 + 0.1 / dt;
    // Counted runs step like the headless runner, so their pictures repeat exactly; a window run
    // takes real frame times, with a long stall (a dragged window) cut to a quarter second.
    dt = fixedFrames ? 1.0 / 60.0 : std::clamp(dt, 0.0, 0.25);

    Aim(dt);
    input_.BeforeFrame(dt);
    game_.Frame(dt);
    ads_.Update(dt);
    captions_.Update(dt, settings_.captions);
    for (const auto& n : engine::Application::TakeNotices()) pages_.Notice(n);
    if (const std::string page = engine::Application::TakePageRequest(); !page.empty()) {
        SetCapture(false);
        // The privacy choices are the consent network's own form.
        if (page == "privacy") adsdk::AskConsentAgain();
        else pages_.Open(page);
    }
    pages_.Update(dt, fps_);
    if (pages_.TakeChanged()) ApplySettings(true);
    if (pages_.TakeKeymapChanged()) SaveKeymap();
    sound_.Update();
    renderer_.SetCapturing(fixedFrames && !options_.capture.empty() && frame + 1 >= options_.frames);
    {
        engine::Color colour, rim;
        const bool styled = WorldMarkerStyle(settings_, colour, rim);
        renderer_.SetWorldMarkers(styled ? EnemyWorldMarkers() : std::vector<const engine::MeshRenderer*>{}, colour, rim);
    }
    renderer_.PrepareScene(width_, height_);
    if (drawn_) SDL_GL_SwapWindow(window_);
    drawn_ = false;
    Draw();
    if (options_.afterFrame) options_.afterFrame(frame, View());
    if (fixedFrames && frame + 1 >= options_.frames) return false;
    glFlush();  // hands the frame to the shading threads
    drawn_ = true;
    return running_ && !game_.quitRequested();
}

int Frontend::Loop(const Inspector& inspect) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto began = last;
    int frame = 0;
    // The picture drawn last is shown only once the next frame is simulated and its picture worked
    // out: the software renderer shades the last one on its own threads meanwhile, where a swap
    // straight after drawing would wait for the shading with this thread idle, then simulate with the
    // shading threads idle.
    while (running_ && !game_.quitRequested()) {
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        const bool more = Step(dt, frame);
        if (running_) ++frame;
        if (!more) break;
    }
    if (options_.frames > 0) {
        const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
        std::printf("desktop: %d frames at %dx%d in %.2f s: %.1f frames per second\n", frame, width_, height_,
                    seconds, seconds > 0 ? frame / seconds : 0.0);
        std::fflush(stdout);
    }
    return Finish(inspect);
}

int Frontend::Finish(const Inspector& inspect) {
    int code = 0;
    if (options_.frames > 0) {
        if (!options_.capture.empty()) {
            std::string error;
            if (!WriteCapture(options_.capture, renderer_.lastCapture(), &error)) {
                std::cerr << "mission-shooter: " << error << "\n";
                code = 2;
            }
        }
        if (!options_.screenshot.empty() || inspect) {
            const Rgba picture = renderer_.ReadPixels(width_, height_);
            if (!options_.screenshot.empty()) {
                std::string error;
                if (!WritePng(options_.screenshot, picture, &error)) {
                    std::cerr << "mission-shooter: " << error << "\n";
                    code = 2;
                }
            }
            if (inspect) inspect(game_, picture);
        }
    }
    return code;
}

bool CanOpenWindow() {
    if (HaveDisplay()) return true;
    NoDisplay("DISPLAY is not set");
    return false;
}

namespace {

// SDL, the window and its OpenGL context, the settings: 0, or the exit code when any is missing.
int OpenWindow(const Options& options, Window& w, Settings& settings, std::filesystem::path& settingsFile) {
    // SDL's own handlers stay off (they would turn a signal into a quit event only while events are
    // read); the game's own make SIGTERM and SIGINT end the window as closing it does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    AskToQuitOnSignals();
    // Fingers come as finger events; no pretend mouse clicks from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#if !defined(__EMSCRIPTEN__)
    // Only real display servers: SDL's offscreen and dummy drivers would run the game invisibly when
    // the named display is not there. (In the browser the page's canvas is the window.)
    if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); !chosen || !*chosen) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        const char* x = std::getenv("DISPLAY");
        NoDisplay(x && *x ? std::string("cannot reach the display server DISPLAY=") + x : std::string(SDL_GetError()));
        return 2;
    }
    if (options.frames == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        engine::Log::Info(std::string("desktop: no audio: ") + SDL_GetError());

    // The player's settings; counted runs (tests, screenshots) use the defaults unless given a file,
    // so their pictures never depend on who runs them.
    settingsFile =
        !options.settingsFile.empty() ? options.settingsFile : options.frames == 0 ? Settings::DefaultFile() : std::filesystem::path();
    std::vector<std::string> errors;
    settings = Settings::Load(settingsFile, &errors);
    for (const auto& e : errors) engine::Log::Error("desktop: settings: " + e);
    const int width = options.width > 0 ? options.width : settings.windowWidth;
    const int height = options.height > 0 ? options.height : settings.windowHeight;
    if (options.fullscreen) settings.fullscreen = true;

    if (options.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow("Mission Shooter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, 64),
                                std::max(height, 64), flags);
    if (!w.window) {
        NoDisplay(SDL_GetError());
        return 2;
    }
    w.gl = SDL_GL_CreateContext(w.window);
    if (!w.gl) {
        std::cerr << "mission-shooter: no " << (options.gles ? "OpenGL ES 2.0" : "OpenGL 2.1") << " context: " << SDL_GetError()
                  << "\n";
        return 2;
    }
    std::string glError;
    if (!gl::Load(options.gles, &glError)) {
        std::cerr << "mission-shooter: " << glError << "\n";
        return 2;
    }
    const char* vsyncEnv = std::getenv("MS_VSYNC");
    const bool vsync = options.vsync && settings.vsync && options.frames == 0 && !(vsyncEnv && std::string(vsyncEnv) == "0");
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    engine::Log::Info(std::string("desktop: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                      " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return 0;
}

}  // namespace

int Run(const Options& options, app::Game& game, const Inspector& inspect) {
    if (!CanOpenWindow()) return 2;
    Window w;
    Settings settings;
    std::filesystem::path settingsFile;
    if (const int code = OpenWindow(options, w, settings, settingsFile)) return code;
    Frontend front(options, w.window, game, settings, settingsFile);
    return front.Loop(inspect);
}

struct Session::Parts {
    Window window;
    Settings settings;
    std::filesystem::path settingsFile;
    std::unique_ptr<Frontend> front;
};

std::unique_ptr<Session> Session::Open(const Options& options, app::Game& game, int* code) {
    std::unique_ptr<Session> session(new Session(options));
    Parts& p = *session->parts_;
    *code = OpenWindow(session->options_, p.window, p.settings, p.settingsFile);
    if (*code != 0) return nullptr;
    p.front = std::make_unique<Frontend>(session->options_, p.window.window, game, p.settings, p.settingsFile);
    return session;
}

Session::Session(const Options& options) : options_(options), parts_(std::make_unique<Parts>()) {}
Session::~Session() = default;

bool Session::Frame(double realSeconds) { return parts_->front->Step(realSeconds, frame_++); }

int Session::Finish(const Inspector& inspect) { return parts_->front->Finish(inspect); }

}  // namespace desktop
