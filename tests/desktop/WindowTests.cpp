// The game in a real window (run under Xvfb): what the window shows must be what the scene says.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sys/wait.h>

#include "main/Window.h"
#include "desktop/Accessibility.h"
#include "desktop/Image.h"
#include "desktop/Overlays.h"
#include "desktop/Pages.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Light.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiEvents.h"
#include "platform/kit/LookController.h"
#include "platform/kit/PlayerContract.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponUnit.h"
#include "platform/store/Prefs.h"
#include "platform/touch/TouchInput.h"
#include "support/TestSupport.h"
#include "world/CutsceneView.h"

namespace {

using desktop::Rgba;
using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Channels are ints so that failure messages print them as numbers; a byte would be streamed as a
// character.
struct Pixel {
    int r, g, b;
};

// A rectangle on screen in bottom-left pixels.
struct UiRectBox {
    float x, y, w, h;
};

// A pixel at a bottom-left screen point, as the engine counts screen space.
Pixel At(const Rgba& pic, Vec2 p) {
    // Picture rows count from the top, so y is flipped: in a 720-high picture p.y = 50 reads row
    // 669. A point outside the picture is clamped and reads the nearest edge pixel.
    const int x = std::clamp(static_cast<int>(p.x), 0, pic.width - 1);
    const int y = std::clamp(pic.height - 1 - static_cast<int>(p.y), 0, pic.height - 1);
    const uint8_t* px = pic.at(x, y);
    return {px[0], px[1], px[2]};
}

bool Near(Pixel p, Color c, int tolerance = 4) {
    auto close = [&](int v, float f) { return std::abs(v - static_cast<int>(std::lround(f * 255))) <= tolerance; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

// Not one flat colour: many colours, and none covering more than `maxShare` of the picture.
::testing::AssertionResult NotBlank(const Rgba& pic, double maxShare = 0.9) {
    // Counts every second pixel in both directions, a quarter of the picture, under a key that
    // packs the three channels into one number.
    std::map<uint32_t, int> counts;
    for (int y = 0; y < pic.height; y += 2)
        for (int x = 0; x < pic.width; x += 2) {
            const uint8_t* p = pic.at(x, y);
            ++counts[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
        }
    int top = 0;
    for (auto& [c, n] : counts) top = std::max(top, n);
    const int total = (pic.width / 2) * (pic.height / 2);
    // Sixteen colours is the least that passes. At 1280x720 there are 640 * 360 = 230400 samples,
    // so with the default share one colour may cover at most 207360 of them.
    if (counts.size() < 16) return ::testing::AssertionFailure() << "only " << counts.size() << " colours";
    if (top > total * maxShare) return ::testing::AssertionFailure() << "one colour covers " << top * 100 / total << "%";
    return ::testing::AssertionSuccess();
}

// A window run on a fresh save: the game of this data folder, with these settings of the simulated
// advert network, set up by `script` without drawing when there is one (else it boots at its start
// scene), then `frames` frames in the window.
struct Run {
    std::filesystem::path data = testsupport::DataDir();
    std::string ads;
    std::string script;
    int frames = 3;
};

entry::WindowOptions Options(const testsupport::TempDir& save, const Run& run) {
    entry::WindowOptions o;
    o.game.dataDir = run.data;
    o.game.saveDir = save.path();
    o.game.adsSettings = run.ads;
    if (!run.script.empty()) {
        testsupport::WriteFile(save.path() / "setup.script", run.script);
        o.scripts = {save.path() / "setup.script"};
    }
    o.frames = run.frames;
    return o;
}

// The window's picture after the last frame of a run that must end well.
Rgba LastPicture(const entry::WindowOptions& o) {
    Rgba out;
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) { out = pic; }), 0);
    return out;
}

// The start of a set-up script: the game booted and past the privacy note of a first start.
const std::string kPastPrivacyNote = "start\nwait 4\nclick //Policyone_Close\n";

// The small test scene of tests/desktop/data.
entry::WindowOptions FixtureOptions(const testsupport::TempDir& save) {
    return Options(save, {.data = testsupport::SourceDir() / "tests/desktop/data", .frames = 5});
}

// The real game in level 0: booted, past the privacy note, the gameplay scene loaded and run for
// `seconds`, then `frames` frames in the window.
entry::WindowOptions LevelOptions(const testsupport::TempDir& save, int seconds, int frames) {
    return Options(save, {.ads = "consent=1",
                          .script = "store set Level 0\n" + kPastPrivacyNote + "load GamePlay\nwait " +
                                    std::to_string(seconds) + "\n",
                          .frames = frames});
}

// A window set up by a script plays on as the game: a link the player follows reaches the system's
// opener, not the runner's recorder.
TEST(DesktopWindow, AfterItsSetUpScriptTheWindowOpensLinksInTheBrowser) {
    testsupport::TempDir save, bin;
    const auto opener = bin.path() / "xdg-open";
    testsupport::WriteFile(opener, "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    entry::WindowOptions o = Options(
        save, {.data = testsupport::SourceDir() / "tests/desktop/data", .script = "store set Level 0\n", .frames = 5});
    const std::string keep = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.str() + ":" + keep).c_str(), 1);
    o.beforeFrame = [](int frame) {
        if (frame == 1) engine::Application::OpenURL("https://example.org/privacy");
    };
    EXPECT_EQ(entry::PlayInWindow(o, [](app::Game&, const Rgba&) {}), 0);
    ::setenv("PATH", keep.c_str(), 1);
    // Generous: this waits for the opener script to finish, it does not time it.
    for (int i = 0; i < 500 && testsupport::ReadFile(bin.path() / "opened").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(testsupport::ReadFile(bin.path() / "opened"), "https://example.org/privacy\n");
}

TEST(DesktopWindow, WorldAndCanvasAreDrawnWhereTheSceneSaysSo) {
    testsupport::TempDir save;
    entry::WindowOptions o = FixtureOptions(save);
    bool inspected = false;
    const int code = entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
        inspected = true;
        ASSERT_EQ(pic.width, 1280);
        ASSERT_EQ(pic.height, 720);
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        auto screenOf = [&](Vec3 w) {
            const Vec3 s = cam->WorldToScreenPoint(w);
            return Vec2(s.x, s.y);
        };
        // The world: each shape in its own colour, on the side of the view the scene puts it.
        const Vec2 red = screenOf({-3, 0, 0}), green = screenOf({3, 0, 0}), blue = screenOf({0, 2.5f, 0});
        EXPECT_LT(red.x, 640);
        EXPECT_GT(green.x, 640);
        EXPECT_GT(blue.y, 360);
        const Pixel r = At(pic, red), g = At(pic, green), b = At(pic, blue);
        EXPECT_TRUE(r.r > 120 && r.r > 2 * r.g && r.r > 2 * r.b) << r.r << "," << r.g << "," << r.b;
        EXPECT_TRUE(g.g > 100 && g.g > 2 * g.r && g.g > 2 * g.b) << g.r << "," << g.g << "," << g.b;
        EXPECT_TRUE(b.b > 110 && b.b > 2 * b.r && b.b > b.g) << b.r << "," << b.g << "," << b.b;
        // Lit, not flat: the sphere is brighter facing the light than at its rim.
        const Pixel rim = At(pic, screenOf({3, 0.93f, -0.3f}));
        EXPECT_GT(g.g, rim.g + 10);
        // Empty space shows the camera's background.
        EXPECT_TRUE(Near(At(pic, screenOf({0, -3, 0})), cam->backgroundColor));

        // The canvas: a panel pinned to the top-right corner, a half-filled bar, a text, a sprite.
        EXPECT_TRUE(Near(At(pic, {1280 - 100, 720 - 50}), {1, 0.5f, 0, 1}));
        EXPECT_TRUE(Near(At(pic, {1280 - 210, 720 - 50}), cam->backgroundColor));
        EXPECT_TRUE(Near(At(pic, {80, 40}), {0, 1, 1, 1}));     // inside the filled half
        EXPECT_FALSE(Near(At(pic, {260, 40}), {0, 1, 1, 1}));   // the empty half
        int bright = 0;
        for (int y = 20; y < 80; ++y)
            for (int x = 440; x < 840; ++x) {
                const Pixel p = At(pic, {static_cast<float>(x), static_cast<float>(y)});
                bright += p.r > 200 && p.g > 200 && p.b > 200;
            }
        EXPECT_GT(bright, 200) << "the text's letters";
        EXPECT_LT(bright, 400 * 60 / 3);
        EXPECT_TRUE(Near(At(pic, {640 + 20, 360}), {1, 1, 1, 1}, 30)) << "crosshair arm";
        EXPECT_TRUE(Near(At(pic, {640 + 20, 360 + 20}), cam->backgroundColor)) << "between the arms";
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(inspected);
}

// Queues an event as if the window system had sent it. Mouse events use x and y, counted from the
// window's top-left corner, and key events use `key`; the other arguments are ignored. SDL copies
// the event into its queue, so the local may go out of scope.
void Push(Uint32 type, int x, int y, SDL_Keycode key = SDLK_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = 1;
    } else {
        e.key.keysym.sym = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

// Takes one of the SDL_WINDOWEVENT_ codes, such as focus lost or gained.
void PushFocus(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

TEST(DesktopWindow, ClicksKeysAndFocusReachTheGame) {
    testsupport::TempDir save;
    entry::WindowOptions o = FixtureOptions(save);
    o.frames = 12;
    bool jumpPressed = false, forwardHeld = false, backgroundSeen = false, stillForeground = false;
    o.beforeFrame = [&](int frame) {
        // Window pixels have a top-left origin: the button spans x 20..180, y 20..80.
        if (frame == 2) Push(SDL_MOUSEBUTTONDOWN, 640, 600);  // bare world: nothing to click
        if (frame == 3) Push(SDL_MOUSEBUTTONUP, 640, 600);
        if (frame == 4) Push(SDL_MOUSEBUTTONDOWN, 100, 50);
        if (frame == 5) Push(SDL_MOUSEBUTTONUP, 100, 50);
        if (frame == 6) Push(SDL_KEYDOWN, 0, 0, SDLK_w);
        if (frame == 7) {
            Push(SDL_KEYDOWN, 0, 0, SDLK_SPACE);  // down and up before the next frame: still one press
            Push(SDL_KEYUP, 0, 0, SDLK_SPACE);
        }
        if (frame == 8) {
            jumpPressed = touch::TouchInput::GetButtonDown("Jump");
            forwardHeld = touch::TouchInput::GetButton("Forward");
            PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);  // the player switches to another window
        }
        if (frame == 9) {
            stillForeground = engine::Application::inForeground();
            PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
            PushFocus(SDL_WINDOWEVENT_MINIMIZED);  // the player minimises the window
        }
        if (frame == 10) {
            backgroundSeen = !engine::Application::inForeground();
            PushFocus(SDL_WINDOWEVENT_RESTORED);
        }
    };
    bool inspected = false;
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba&) {
                  inspected = true;
                  EXPECT_EQ(engine::AudioJournal::PlaysOf("clip:beep").size(), 1u) << "one click on the button";
                  EXPECT_FALSE(touch::TouchInput::GetButton("Forward")) << "keys held when focus went are let go";
                  EXPECT_TRUE(engine::Application::inForeground());
              }),
              0);
    EXPECT_TRUE(inspected);
    EXPECT_TRUE(jumpPressed) << "the quick tap of the space bar reached the game as a press";
    EXPECT_TRUE(forwardHeld);
    EXPECT_TRUE(stillForeground) << "a window behind another is still on screen: no background";
    EXPECT_TRUE(backgroundSeen) << "minimising sends the game to the background";
}

// A rewarded advert shown over the small scene: a card with a countdown that pays, then closes.
struct RewardedRun {
    // Guards `ad`, which the load callback writes and Frame reads, so the callback may come from
    // another thread.
    std::mutex mutex;
    std::shared_ptr<adsdk::RewardedAd> ad;
    // Atomic rather than guarded by the mutex: Frame holds the mutex while it calls Show, so a
    // reward callback that came straight from Show and took the lock would deadlock.
    std::atomic<bool> paid{false};
    // Keeps Frame from showing the advert a second time. Frame alone uses it, so it needs no lock.
    bool shown = false;

    // To be called before each window frame. `clicks` pairs a frame number with a point counted
    // from the bottom-left: {10, p} presses before frame 10 and releases before frame 11.
    void Frame(int frame, std::vector<std::pair<int, Vec2>> clicks) {
        if (frame == 1) {
            std::string error;
            // Set before the load so that the advert comes without delay and counts down for half
            // a second.
            ASSERT_TRUE(adsdk::Configure("latency=0,countdown=0.5", &error)) << error;
            // The callbacks keep `this`, so the RewardedRun must outlive the run; both tests
            // blocks declare it before they call Run.
            adsdk::RewardedAd::Load("app-pub-0000000000000000/0000000300", {},
                                    [this](std::shared_ptr<adsdk::RewardedAd> loaded, adsdk::Error) {
                                        std::lock_guard lock(mutex);
                                        ad = std::move(loaded);
                                    });
        }
        {
            std::lock_guard lock(mutex);
            // Asked again before each frame until the load has delivered an advert that can be
            // shown, so the code does not depend on the frame in which that happens.
            if (ad && !shown && ad->CanShowAd()) {
                ad->Show([this](const adsdk::Reward&) { paid = true; });
                shown = true;
            }
        }
        for (auto& [at, p] : clicks) {
            // Window pixels have a top-left origin.
            if (frame == at) Push(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), 720 - static_cast<int>(p.y));
            if (frame == at + 1) Push(SDL_MOUSEBUTTONUP, static_cast<int>(p.x), 720 - static_cast<int>(p.y));
        }
    }
};

TEST(DesktopWindow, ARewardedAdvertIsACardThatCountsDownPaysAndThenCloses) {
    const auto card = desktop::AdOverlay::Layout({1280, 720});
    const Vec2 close = card.close.center();
    {
        testsupport::TempDir save;
        entry::WindowOptions o = FixtureOptions(save);
        o.frames = 50;  // the 0.5 s countdown is over after about 30 frames of showing
        RewardedRun run;
        // A click on the close control during the countdown does nothing.
        o.beforeFrame = [&](int frame) { run.Frame(frame, {{10, close}}); };
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                      EXPECT_TRUE(run.paid);
                      EXPECT_EQ(adsdk::ShownAds().size(), 1u) << "still open: the player has not closed it";
                      EXPECT_TRUE(Near(At(pic, {card.card.x + 30, card.card.y + card.card.height / 2}), {0.2f, 0.45f, 0.75f, 1}))
                          << "the card covers the game";
                      EXPECT_FALSE(Near(At(pic, {1280 - 100, 720 - 50}), {1, 0.5f, 0, 1})) << "the HUD panel is dimmed";
                  }),
                  0);
    }
    {
        testsupport::TempDir save;
        entry::WindowOptions o = FixtureOptions(save);
        o.frames = 60;
        RewardedRun run;
        // A click on the HUD's button beside the card, then one on the close control.
        o.beforeFrame = [&](int frame) { run.Frame(frame, {{5, {100, 670}}, {50, close}}); };
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                      EXPECT_TRUE(run.paid);
                      EXPECT_TRUE(adsdk::ShownAds().empty()) << "closed after the reward";
                      EXPECT_TRUE(Near(At(pic, {1280 - 100, 720 - 50}), {1, 0.5f, 0, 1})) << "the game shows again";
                      EXPECT_TRUE(engine::AudioJournal::PlaysOf("clip:beep").empty()) << "clicks on the card never reach the game";
                  }),
                  0);
    }
}

// What lies over a point of an element: nothing, only texts (whose letters leave most of the point's
// surroundings showing the element), or a picture or banner that hides it.
enum class Cover { None, Text, Hidden };
// `list` is in drawing order, so whatever comes after `index` lies over it. An image decides the
// answer at once, while a text is just noted, since an image later in the list may still hide the
// point. Images with almost no alpha are passed over.
Cover CoverAt(const std::vector<engine::UiElement>& list, size_t index, Vec2 p, Vec2 screen) {
    Cover cover = Cover::None;
    for (size_t j = index + 1; j < list.size(); ++j) {
        const auto& e = list[j];
        if (!e.rect.Contains(p)) continue;
        if (e.image && e.image->color.a > 0.01f) return Cover::Hidden;
        if (e.text && !e.text->text.empty()) cover = Cover::Text;
    }
    // Loaded banners lie over the whole canvas, so they are checked whatever the element's place
    // in the list.
    for (const auto& b : adsdk::LiveBanners())
        if (b.loaded && desktop::AdOverlay::BannerRect(b.size.width, b.size.height, static_cast<int>(b.position), screen).Contains(p))
            return Cover::Hidden;
    return cover;
}

TEST(DesktopWindow, TheGameBootsIntoTheMenuAndShowsItsPanelsInTheirColours) {
    testsupport::TempDir save;
    // The start scene hands over to the menu after 3 s; consent is not required: no form over the menu.
    entry::WindowOptions o = Options(save, {.ads = "consent=1", .frames = 360});
    o.screenshot = (save.path() / "menu.png").string();
    bool inspected = false;
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game& game, const Rgba& pic) {
                  inspected = true;
                  ASSERT_NE(game.engine().activeScene(), nullptr);
                  EXPECT_EQ(game.engine().activeScene()->name(), "MainMenu");
                  EXPECT_TRUE(NotBlank(pic));
                  ASSERT_TRUE(adsdk::ShownAds().empty()) << "no advert card may hide the menu here";
                  ASSERT_FALSE(adsdk::ConsentFormShown());
                  const Vec2 screen{1280, 720};
                  const auto list = engine::UiEvents::DrawList(screen);
                  int panels = 0;
                  for (size_t i = 0; i < list.size(); ++i) {
                      const auto& e = list[i];
                      if (!e.image || !e.image->activeSprite().empty() || e.image->color.a < 0.999f) continue;
                      const engine::UiRect part = e.image->FilledPart(e.rect);
                      if (part.width * part.height < 0.01f * screen.x * screen.y) continue;
                      int clear = 0, clearMatched = 0, underText = 0, underTextMatched = 0;
                      for (int gy = 0; gy < 9; ++gy)
                          for (int gx = 0; gx < 9; ++gx) {
                              const Vec2 p{part.x + 3 + (part.width - 6) * gx / 8.0f, part.y + 3 + (part.height - 6) * gy / 8.0f};
                              if (p.x < 0 || p.y < 0 || p.x >= screen.x || p.y >= screen.y) continue;
                              const Cover cover = CoverAt(list, i, p, screen);
                              const bool match = Near(At(pic, p), e.image->color);
                              if (cover == Cover::None) {
                                  ++clear;
                                  clearMatched += match;
                              } else if (cover == Cover::Text) {
                                  ++underText;
                                  underTextMatched += match;
                              }
                          }
                      if (clear < 3 && underText < 10) continue;
                      ++panels;
                      EXPECT_EQ(clearMatched, clear) << e.object->Path() << " shows its colour where nothing covers it";
                      EXPECT_GE(underTextMatched * 2, underText) << e.object->Path() << " shows its colour between the letters";
                  }
                  EXPECT_GE(panels, 1) << "an opaque panel of the menu was checked";
              }),
              0);
    EXPECT_TRUE(inspected);
    EXPECT_TRUE(NotBlank(desktop::ReadPng(o.screenshot)));
}

// Whether a pixel is the shape's colour under some amount of white light.
bool LitColour(Pixel p, Color c) {
    const float channels[3] = {c.r, c.g, c.b};
    const int values[3] = {p.r, p.g, p.b};
    // Finds the colour's strongest channel, which gives the light's strength k most reliably. For
    // colour (0.8, 0.4, 0.2) and pixel (102, 51, 26), k is 102 / 204 = 0.5, so 102, 51 and 25.5
    // are expected and the pixel passes.
    int brightest = 0;
    for (int i = 1; i < 3; ++i)
        if (channels[i] > channels[brightest]) brightest = i;
    // A nearly black shape has no channel to measure the light by, and dividing by it would give a
    // useless k. Any dark pixel is accepted instead.
    if (channels[brightest] < 0.05f) return values[0] + values[1] + values[2] < 60;
    const float k = values[brightest] / (255.0f * channels[brightest]);
    if (k < 0.2f || k > 1.45f) return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(values[i] - std::min(255.0f, k * channels[i] * 255)) > 14) return false;
    return true;
}

TEST(DesktopWindow, ALevelDrawsItsWorldThroughThePlayersCamera) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelOptions(save, 3, 2);
    bool inspected = false;
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game& game, const Rgba& pic) {
                  inspected = true;
                  ASSERT_NE(game.engine().activeScene(), nullptr);
                  ASSERT_EQ(game.engine().activeScene()->name(), "GamePlay");
                  engine::Camera* cam = engine::Camera::main();
                  ASSERT_NE(cam, nullptr);
                  const Vec2 screen{1280, 720};
                  const auto ui = engine::UiEvents::DrawList(screen);
                  std::vector<engine::MeshRenderer*> meshes;
                  game.engine().FindAll(meshes);
                  int candidates = 0, notSky = 0, ownColour = 0;
                  for (engine::MeshRenderer* m : meshes) {
                      // Textured and modelled shapes have looks of their own (tested below); plain ones
                      // show their colour.
                      if (!m->enabled() || !m->model.empty() || !m->material.empty()) continue;
                      // Ground and walls show their colour over half the screen whatever the view; the
                      // smaller shapes tell whether each is drawn where it stands.
                      const Vec3 extent = m->size * m->transform().lossyScale();
                      if (m->mesh == engine::MeshRenderer::Mesh::Plane || std::max({extent.x, extent.y, extent.z}) > 12) continue;
                      // Points inside a convex shape land inside its outline on screen.
                      const Vec3 h = m->size * 0.3f;
                      const Vec3 offsets[] = {{0, 0, 0}, {h.x, 0, 0}, {-h.x, 0, 0}, {0, h.y, 0}, {0, -h.y, 0}, {0, 0, h.z}, {0, 0, -h.z}};
                      for (const Vec3& off : offsets) {
                          const Vec3 at = m->transform().TransformPoint(m->center + off);
                          const Vec3 s = cam->WorldToScreenPoint(at);
                          if (s.z < cam->nearClipPlane + 0.5f || s.x < 2 || s.y < 2 || s.x > 1278 || s.y > 718) continue;
                          const Vec2 p{s.x, s.y};
                          bool covered = false;
                          for (const auto& e : ui)
                              covered |= e.rect.Contains(p) &&
                                         ((e.image && e.image->color.a > 0.01f) || (e.text && !e.text->text.empty()));
                          if (covered) continue;
                          ++candidates;
                          const Pixel px = At(pic, p);
                          notSky += !Near(px, cam->backgroundColor, 6);
                          ownColour += LitColour(px, m->color);
                      }
                  }
                  EXPECT_GE(candidates, 4) << "points of the level's plain shapes in view";
                  EXPECT_GE(notSky * 10, candidates * 9) << "the shapes in view are drawn, not the empty sky";
                  EXPECT_GE(ownColour * 3, candidates * 2) << "most shapes show their own colour where they are";
                  EXPECT_TRUE(NotBlank(pic));
              }),
              0);
    EXPECT_TRUE(inspected);
}

void PushFinger(Uint32 type, Vec2 screenPoint) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    // Normalised, top-left origin, as a touch screen reports them.
    e.tfinger.x = screenPoint.x / 1280.0f;
    e.tfinger.y = 1 - screenPoint.y / 720.0f;
    SDL_PushEvent(&e);
}

// A touch screen brings the on-screen controls back; holding the fire button shoots; a key press
// hides them again, and then the mouse cannot press what is not there.
TEST(DesktopWindow, TouchShowsTheOnScreenControlsAndAKeyHidesThem) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelOptions(save, 6, 50);
    size_t shotsBefore = 0;
    bool heldWhilePressed = false, shownAtStart = true, shownAfterTouch = false, shownAfterKey = true, mouseFired = false;
    Vec2 fireAt{};
    o.beforeFrame = [&](int frame) {
        engine::GameObject* fire = engine::Engine::Current().Find("FireButton", false);
        ASSERT_NE(fire, nullptr) << "the level has its touch controls";
        fireAt = engine::LayoutRect(*fire, {1280, 720}).center();
        if (frame == 1) {
            shotsBefore = engine::AudioJournal::PlaysOf("clip:kit_shot").size();
            PushFinger(SDL_FINGERDOWN, fireAt);
        }
        if (frame == 20) heldWhilePressed = touch::TouchInput::GetButton("Fire");
        if (frame == 30) PushFinger(SDL_FINGERUP, fireAt);
        if (frame == 32) Push(SDL_KEYDOWN, 0, 0, SDLK_w);
        if (frame == 33) Push(SDL_KEYUP, 0, 0, SDLK_w);
        if (frame == 36) Push(SDL_MOUSEBUTTONDOWN, static_cast<int>(fireAt.x), 720 - static_cast<int>(fireAt.y));
        if (frame == 38) mouseFired = touch::TouchInput::GetButton("Fire");
        if (frame == 40) Push(SDL_MOUSEBUTTONUP, static_cast<int>(fireAt.x), 720 - static_cast<int>(fireAt.y));
    };
    o.afterFrame = [&](int frame, const desktop::FrameView& v) {
        if (frame == 0) shownAtStart = v.touchControlsShown;
        if (frame == 10) shownAfterTouch = v.touchControlsShown;
        if (frame == 34) shownAfterKey = v.touchControlsShown;
    };
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                  EXPECT_GT(engine::AudioJournal::PlaysOf("clip:kit_shot").size(), shotsBefore) << "the pistol fired";
                  EXPECT_FALSE(touch::TouchInput::GetButton("Fire")) << "let go with the finger";
                  // The hidden fire button leaves the world showing where it sat: its grey disc is gone.
                  const Pixel p = At(pic, fireAt);
                  EXPECT_FALSE(std::abs(p.r - p.g) < 8 && std::abs(p.g - p.b) < 8 && p.r > 150) << p.r << "," << p.g << "," << p.b;
              }),
              0);
    EXPECT_FALSE(shownAtStart) << "a desktop player starts with keys and mouse";
    EXPECT_TRUE(shownAfterTouch);
    EXPECT_TRUE(heldWhilePressed);
    EXPECT_FALSE(shownAfterKey) << "a key press hides the on-screen controls";
    EXPECT_FALSE(mouseFired) << "a click where the hidden button sat does not press it";
}

// Taps quicker than a frame, with real events: G pressed and let go between two frames throws a
// grenade and gives the pistol back, and a finger tapping the fire button fires it.
TEST(DesktopWindow, AKeyOrFingerTapInsideOneFrameIsNotLost) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelOptions(save, 6, 130);
    int grenadesBefore = -1, grenadesAfter = -1;
    size_t shotsBefore = 0;
    bool pistolBack = false;
    o.beforeFrame = [&](int frame) {
        if (frame == 1) {
            grenadesBefore = store::Prefs::GetInt("Grenade");
            Push(SDL_KEYDOWN, 0, 0, SDLK_g);
            Push(SDL_KEYUP, 0, 0, SDLK_g);
        }
        if (frame == 110) {
            grenadesAfter = store::Prefs::GetInt("Grenade");
            auto* inv = engine::Engine::Current().FindFirst<kit::WeaponInventory>();
            pistolBack = inv && inv->currentWeaponUnit && !inv->currentWeaponUnit->fireOnRelease;
            shotsBefore = engine::AudioJournal::PlaysOf("clip:kit_shot").size();
            engine::GameObject* fire = engine::Engine::Current().Find("FireButton", false);
            ASSERT_NE(fire, nullptr);
            const Vec2 at = engine::LayoutRect(*fire, {1280, 720}).center();
            PushFinger(SDL_FINGERDOWN, at);
            PushFinger(SDL_FINGERUP, at);
        }
    };
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba&) {
                  EXPECT_GT(engine::AudioJournal::PlaysOf("clip:kit_shot").size(), shotsBefore)
                      << "the finger's tap fired the pistol";
              }),
              0);
    ASSERT_GT(grenadesBefore, 0) << "the level starts with grenades";
    EXPECT_EQ(grenadesAfter, grenadesBefore - 1) << "the tap of G threw one";
    EXPECT_TRUE(pistolBack) << "and the pistol is back in hand";
}

// A player with a mouse: from the first start through the menu into the first level, closing the
// privacy note and any advert or consent form that comes up on the way.
TEST(DesktopWindow, APlayerClicksFromTheMenuIntoTheFirstLevel) {
    testsupport::TempDir save;
    entry::WindowOptions o = Options(save, {.ads = "consent=2", .frames = 600});  // the form comes up over the start
    const std::vector<std::string> steps = {"Policyone_Close", "PlayButton", "Chapter1_Selection", "LevelCounter0"};
    size_t next = 0;
    int pressedAt = -100;
    engine::Vec2 pressedPoint;
    std::string sceneAtEnd;
    int consentForms = 0;
    bool formWasShown = false;
    auto press = [&](int frame, Vec2 p) {
        pressedAt = frame;
        pressedPoint = p;
        Push(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), 720 - static_cast<int>(p.y));
    };
    o.beforeFrame = [&](int frame) {
        if (frame == pressedAt + 1)
            Push(SDL_MOUSEBUTTONUP, static_cast<int>(pressedPoint.x), 720 - static_cast<int>(pressedPoint.y));
        if (frame < pressedAt + 6) return;  // let each click land before the next
        const auto card = desktop::AdOverlay::Layout({1280, 720});
        const bool formShown = adsdk::ConsentFormShown();
        if (formShown && !formWasShown) ++consentForms;
        formWasShown = formShown;
        if (formShown) return press(frame, card.agree.center());
        if (!adsdk::ShownAds().empty()) return press(frame, card.close.center());
        if (next >= steps.size()) return;
        engine::GameObject* target = engine::Engine::Current().Find(steps[next], false);
        if (!target || !target->activeInHierarchy()) return;
        auto* button = target->GetComponent<engine::Button>();
        if (!button || !button->IsClickable()) return;
        press(frame, engine::LayoutRect(*target, {1280, 720}).center());
        ++next;
    };
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game& game, const Rgba&) {
                  ASSERT_NE(game.engine().activeScene(), nullptr);
                  sceneAtEnd = game.engine().activeScene()->name();
              }),
              0);
    EXPECT_EQ(next, steps.size()) << "every button on the way was clicked";
    EXPECT_EQ(sceneAtEnd, "GamePlay");
    // The card's Agree button answers, so the form does not come back.
    EXPECT_EQ(consentForms, 1);
}

// The consent answer is kept beside the save: "Not now" (Escape) is an answer too, the next run
// does not ask again, and the menu's privacy choices button does.
TEST(DesktopWindow, TheConsentAnswerSurvivesARestartAndThePrivacyButtonAsksAgain) {
    testsupport::TempDir save;
    auto run = [&](int frames, const std::function<void(int)>& each) {
        entry::WindowOptions o = Options(save, {.frames = frames});
        int formFrames = 0;
        o.beforeFrame = [&](int frame) {
            if (adsdk::ConsentFormShown()) ++formFrames;
            each(frame);
        };
        EXPECT_EQ(entry::PlayInWindow(o), 0);
        return formFrames;
    };
    bool escaped = false;
    const int first = run(240, [&](int) {
        if (adsdk::ConsentFormShown() && !escaped) {
            escaped = true;
            Push(SDL_KEYDOWN, 0, 0, SDLK_ESCAPE);
            Push(SDL_KEYUP, 0, 0, SDLK_ESCAPE);
        }
    });
    EXPECT_TRUE(escaped) << "a first run in the economic area asks";
    EXPECT_LT(first, 10) << "Escape answered Not now and the form went for good";
    EXPECT_EQ(testsupport::ReadFile(save.path() / "consent.txt"), "declined\n");

    bool askedAgain = false, formBeforeAsking = false, formAtTheEnd = true;
    auto clickOn = [](int frame, int at, Vec2 c) {
        if (frame == at) Push(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.x), 720 - static_cast<int>(c.y));
        if (frame == at + 1) Push(SDL_MOUSEBUTTONUP, static_cast<int>(c.x), 720 - static_cast<int>(c.y));
    };
    auto centre = [](const char* name) {
        engine::GameObject* g = engine::Engine::Current().Find(name, false);
        return g ? engine::LayoutRect(*g, {1280, 720}).center() : Vec2(-1, -1);
    };
    run(360, [&](int frame) {
        if (frame < 300 && adsdk::ConsentFormShown()) formBeforeAsking = true;
        // The menu's privacy page, then its privacy choices button.
        clickOn(frame, 300, centre("Policy_Func"));
        clickOn(frame, 304, centre("Openprivacy"));
        if (frame == 310) askedAgain = adsdk::ConsentFormShown();
        clickOn(frame, 312, desktop::AdOverlay::Layout({1280, 720}).agree.center());
        if (frame == 359) formAtTheEnd = adsdk::ConsentFormShown();  // while the game still runs
    });
    EXPECT_FALSE(formBeforeAsking) << "the second start remembers the answer";
    EXPECT_TRUE(askedAgain) << "the privacy choices button shows the form again";
    EXPECT_FALSE(formAtTheEnd) << "Agree closed the form";
    EXPECT_EQ(testsupport::ReadFile(save.path() / "consent.txt"), "agreed\n");
}

TEST(DesktopWindow, KeysWalkThePlayerAndTheCapturedMouseTurnsTheView) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelOptions(save, 6, 80);
    Vec3 startPos{}, walkedPos{}, startLook{}, endLook{};
    o.beforeFrame = [&](int frame) {
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        if (frame == 1) {
            startPos = cam->transform().position();
            Push(SDL_KEYDOWN, 0, 0, SDLK_w);
        }
        if (frame == 40) {
            Push(SDL_KEYUP, 0, 0, SDLK_w);
            walkedPos = cam->transform().position();
            startLook = cam->transform().forward();
            Push(SDL_MOUSEBUTTONDOWN, 640, 250);  // the bare sky grabs the mouse
        }
        if (frame == 41) Push(SDL_MOUSEBUTTONUP, 640, 250);
        if (frame >= 45 && frame < 65) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.xrel = 8;  // the mouse moves right
            SDL_PushEvent(&e);
        }
        if (frame == 79) endLook = cam->transform().forward();
    };
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba&) {}), 0);
    const Vec3 walked = walkedPos - startPos;
    EXPECT_GT(glm::length(Vec2(walked.x, walked.z)), 0.5f) << "holding W walks";
    EXPECT_GT(glm::dot(glm::normalize(Vec2(walked.x, walked.z)), glm::normalize(Vec2(startLook.x, startLook.z))), 0.8f)
        << "forward, the way the view looks";
    // Turning right in a left-handed world with y up: the new view lies clockwise seen from above.
    const float turn = startLook.z * endLook.x - startLook.x * endLook.z;
    EXPECT_GT(turn, 0.05f) << "the view turned right";
}

// A finger on the bare view of a level drags it round, as a phone's player looks: a drag to the left
// turns the view left; the same drag begun on the jump button only jumps.
TEST(DesktopWindow, AFingerDraggedOverTheViewTurnsItAndOneOnAButtonDoesNot) {
    auto turned = [](bool onButton) {
        testsupport::TempDir save;
        entry::WindowOptions o = LevelOptions(save, 6, 40);
        Vec3 startLook{}, endLook{};
        Vec2 from{800, 470};
        o.beforeFrame = [&](int frame) {
            engine::Camera* cam = engine::Camera::main();
            ASSERT_NE(cam, nullptr);
            if (frame == 2 && onButton) {
                const engine::GameObject* jump = engine::Engine::Current().Find("JumpButton", false);
                ASSERT_NE(jump, nullptr);
                from = engine::LayoutRect(*jump, {1280, 720}).center();
            }
            if (frame == 2) {
                startLook = cam->transform().forward();
                PushFinger(SDL_FINGERDOWN, from);
            }
            if (frame > 2 && frame <= 22) PushFinger(SDL_FINGERMOTION, from - Vec2(15.0f * static_cast<float>(frame - 2), 0));
            if (frame == 23) PushFinger(SDL_FINGERUP, from - Vec2(300, 0));
            if (frame == 39) endLook = cam->transform().forward();
        };
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba&) {}), 0);
        // Positive: clockwise seen from above, a turn to the right.
        return startLook.z * endLook.x - startLook.x * endLook.z;
    };
    EXPECT_LT(turned(false), -0.1f) << "the view turned left";
    EXPECT_NEAR(turned(true), 0, 1e-3) << "a drag from the jump button is no look";
}

TEST(DesktopWindow, TheRunEndsCleanlyWhenTheWindowClosesOrTheMenusExitIsConfirmed) {
    {
        testsupport::TempDir save;
        entry::WindowOptions o = FixtureOptions(save);
        o.frames = 100;
        int lastFrame = 0;
        o.beforeFrame = [&](int frame) {
            lastFrame = frame;
            if (frame == 3) {
                SDL_Event e{};
                e.type = SDL_QUIT;  // the window's close button
                SDL_PushEvent(&e);
            }
        };
        EXPECT_EQ(entry::PlayInWindow(o), 0);
        EXPECT_EQ(lastFrame, 3);
    }
    {
        testsupport::TempDir save;
        entry::WindowOptions o = Options(save, {.ads = "consent=1", .script = kPastPrivacyNote + "frames 2\n", .frames = 200});
        int lastFrame = 0;
        bool cardClosed = false;
        auto click = [](int frame, int downAt, Vec2 c) {
            if (frame == downAt || frame == downAt + 1)
                Push(frame == downAt ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, static_cast<int>(c.x), 720 - static_cast<int>(c.y));
        };
        auto centreOf = [](const char* name) {
            engine::GameObject* g = engine::Engine::Current().Find(name, false);
            return g ? engine::LayoutRect(*g, {1280, 720}).center() : Vec2(-1, -1);
        };
        o.beforeFrame = [&](int frame) {
            lastFrame = frame;
            click(frame, 2, centreOf("Exit_Func"));
            // Leaving the menu shows an interstitial first; its card covers the exit panel until closed.
            if (frame == 6 && !adsdk::ShownAds().empty()) cardClosed = true;
            if (cardClosed) click(frame, 6, desktop::AdOverlay::Layout({1280, 720}).close.center());
            click(frame, 12, centreOf("Exit_YesButt"));
        };
        EXPECT_EQ(entry::PlayInWindow(o), 0);
        EXPECT_LT(lastFrame, 20) << "the game quit when the player confirmed the exit";
    }
}

// The light and dark bands along the top of level 0's conveyor belt, the player looking at it after
// `seconds` of play: true where a light slat shows.
std::vector<bool> ConveyorBands(double seconds) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelOptions(save, 1, 2);
    testsupport::WriteFile(save.path() / "belt.script",
                           "place /Player -1 1.1 -19\naim /Levels/Levels0/LevelProps/Conveyor\nwait " +
                               std::to_string(seconds) + "\n");
    o.scripts.push_back(save.path() / "belt.script");
    std::vector<bool> bands;
    int light = 0, dark = 0;
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                  engine::Camera* cam = engine::Camera::main();
                  ASSERT_NE(cam, nullptr);
                  for (int i = 0; i <= 60; ++i) {
                      const Vec3 s = cam->WorldToScreenPoint({-6, 0.6f, -17.4f + i * 0.08f});
                      const Pixel p = At(pic, {s.x, s.y});
                      const int level = (p.r + p.g + p.b) / 3;
                      bands.push_back(level > 200);
                      light += level > 200;
                      dark += level < 140;
                  }
              }),
              0);
    EXPECT_GT(light, 8) << "light slats on the belt";
    EXPECT_GT(dark, 8) << "the belt between them";
    return bands;
}

TEST(DesktopWindow, AScrollingTextureMovesAlongItsShape) {
    const std::vector<bool> early = ConveyorBands(1.0), later = ConveyorBands(1.25);
    ASSERT_EQ(early.size(), later.size());
    int moved = 0;
    for (size_t i = 0; i < early.size(); ++i) moved += early[i] != later[i];
    // A quarter of a second at half a texture a second moves the slats (four to a texture) by half
    // their spacing.
    EXPECT_GT(moved, 8) << "the slats moved along the belt";
}

// std::system returns a wait status, not the exit code, so the code has to be taken out of it. The
// result is -1 when the command did not end by a normal exit.
int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the built game as a separate process, so the command line, exit codes and messages are
// tested as a user meets them.
TEST(DesktopWindow, TheCommandWritesItsScreenshotAndSaysHowToRunWithoutADisplay) {
    testsupport::TempDir dir;
    const std::string bin = MS_GAME_BINARY;
    const std::string data = (testsupport::SourceDir() / "tests/desktop/data").string();
    const std::string shot = (dir.path() / "shot.png").string();
    EXPECT_EQ(RunCommand(bin + " --data " + data + " --save-dir " + dir.str() + " --frames 20 --screenshot " + shot +
                         " > " + dir.str() + "/out.txt 2>&1"),
              0);
    const Rgba pic = desktop::ReadPng(shot);
    EXPECT_EQ(pic.width, 1280);
    EXPECT_TRUE(NotBlank(pic, 0.97));  // the small test scene: mostly background

    const std::string err = (dir.path() / "err.txt").string();
    // `env -u` removes the display variables for this one command and leaves the test's own
    // environment alone. The message is taken from stderr, and exit code 2 tells this case from a
    // normal run.
    EXPECT_EQ(RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + bin + " --data " + data + " --save-dir " + dir.str() +
                         " > /dev/null 2> " + err),
              2);
    const std::string text = testsupport::ReadFile(err);
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("mission-shooter --headless --script FILE"), std::string::npos) << text;
    // Exactly one newline means the whole hint is a single line, with nothing else printed to
    // stderr around it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}


// The level's picture after a few seconds at one quality, on a desktop or an ES 2.0 context.
Rgba LevelPicture(int quality, bool gles = false) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelOptions(save, 3, 3);
    o.gles = gles;
    o.beforeFrame = [quality](int) { engine::Application::SetQualityLevel(quality); };
    return LastPicture(o);
}

int Distinct(const Rgba& pic, int x0, int y0, int x1, int y1) {
    std::set<uint32_t> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = pic.at(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return static_cast<int>(colours.size());
}

double MeanDifference(const Rgba& a, const Rgba& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        for (int k = 0; k < 3; ++k) sum += std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k]));
    return sum / (a.pixels.size() / 4 * 3);
}

TEST(DesktopWindow, ALevelIsTexturedLitAndShadowedAndTheQualityShows) {
    const Rgba high = LevelPicture(2), low = LevelPicture(0);
    ASSERT_EQ(high.width, 1280);
    // The sand under the player's feet is a texture, not one flat colour (a region left of the
    // on-screen buttons and right of the stick).
    EXPECT_GT(Distinct(high, 300, 440, 700, 520), 200);
    EXPECT_GT(Distinct(low, 300, 440, 700, 520), 200);
    // Low quality draws round blobs where high draws the sun's shadow map: the pictures differ.
    EXPECT_GT(MeanDifference(high, low), 0.3);
}

// The mean brightness (r + g + b) of a square of pixels round a world point.
int Brightness(const Rgba& pic, engine::Camera& cam, Vec3 world, int half = 5) {
    const Vec3 s = cam.WorldToScreenPoint(world);
    int sum = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const Pixel p = At(pic, {s.x + dx, s.y + dy});
            sum += p.r + p.g + p.b;
        }
    return sum / ((2 * half + 1) * (2 * half + 1));
}

struct LookPicture {
    int sunnySide = 0, shadySide = 0;  // the outer sides of the soldier's arms, left (towards the sun) and right
    int shadowSpot = 0;                // the sand where the sun's ray past its chest lands
    int atFeet = 0;                    // the sand just in front of its feet
};

// tests/desktop/look: a soldier on sand with the sun from the front left.
LookPicture LookAt(int quality) {
    testsupport::TempDir save;
    entry::WindowOptions o = Options(save, {.data = testsupport::SourceDir() / "tests/desktop/look"});
    o.beforeFrame = [quality](int) { engine::Application::SetQualityLevel(quality); };
    LookPicture out;
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game& game, const Rgba& pic) {
                  engine::Camera* cam = engine::Camera::main();
                  ASSERT_NE(cam, nullptr);
                  std::vector<engine::Light*> lights;
                  game.engine().FindAll(lights);
                  ASSERT_EQ(lights.size(), 1u);
                  const Vec3 ray = lights[0]->transform().forward();
                  ASSERT_LT(ray.y, -0.3f);
                  const Vec3 chest{0, 1.15f, 0};
                  out.sunnySide = Brightness(pic, *cam, {-0.39f, 1.3f, -0.03f}, 2);
                  out.shadySide = Brightness(pic, *cam, {0.39f, 1.3f, -0.03f}, 2);
                  out.shadowSpot = Brightness(pic, *cam, chest + ray * (chest.y / -ray.y));
                  out.atFeet = Brightness(pic, *cam, {0.0f, 0, -0.24f}, 3);
              }),
              0);
    return out;
}

TEST(DesktopWindow, ASoldierIsLitOnItsSunnySideAndCastsAShadow) {
    const LookPicture high = LookAt(2), low = LookAt(0);
    EXPECT_GT(high.sunnySide, high.shadySide + 30) << "sunlit and shaded sides differ";
    // High quality: the sun's shadow map darkens the sand its body hides from the sun, which the
    // round blob of low quality leaves lit.
    EXPECT_LT(high.shadowSpot * 10, low.shadowSpot * 8);
    // Low quality: the blob darkens the sand at its feet, which the sun reaches at high quality.
    EXPECT_LT(low.atFeet * 10, high.atFeet * 9);
}

// The armory's preview (the panel left of the weapon's details) after the menu's armory button and
// then `click`, when given.
Rgba ArmoryPreview(const std::string& click) {
    testsupport::TempDir save;
    const Rgba pic = LastPicture(Options(
        save, {.ads = "consent=1",
               .script = "store set FirstTime 1\n" + kPastPrivacyNote + "click //weaponbutton\nframes 2\n" +
                         (click.empty() ? std::string() : "click " + click + "\nframes 2\n")}));
    Rgba out;
    if (pic.pixels.empty()) return out;
    out.width = 500;
    out.height = 220;
    out.pixels.resize(500 * 220 * 4);
    for (int y = 0; y < 220; ++y) std::copy_n(pic.at(190, 190 + y), 500 * 4, out.at(0, y));
    return out;
}

TEST(DesktopWindow, TheArmoryPreviewShowsTheSelectedWeaponsModel) {
    const Rgba pistol = ArmoryPreview(""), rifle = ArmoryPreview("//Weapons3");
    // A model, not a bare panel: shaded, many colours.
    EXPECT_GT(Distinct(pistol, 0, 0, 500, 220), 40);
    EXPECT_GT(Distinct(rifle, 0, 0, 500, 220), 40);
    EXPECT_GT(MeanDifference(pistol, rifle), 2.0) << "another weapon, another model";
    EXPECT_LT(MeanDifference(pistol, ArmoryPreview("")), 0.01) << "the same weapon at the same moment looks the same";
}

// tests/desktop/look with two orange balls in front of the soldier, one of them glowing as a muzzle
// flash does: the glowing one is its own colour added onto the sand behind it, brighter than that
// sand; its twin is lit like anything else and stays darker than the glow.
TEST(DesktopWindow, AGlowingShapeGivesLightInsteadOfTakingIt) {
    for (int quality : {0, 2}) {
        testsupport::TempDir save;
        entry::WindowOptions o = Options(save, {.data = testsupport::SourceDir() / "tests/desktop/look"});
        const Vec3 litAt{-1.0f, 0.5f, -1.5f}, glowAt{1.0f, 0.5f, -1.5f}, sandAt{1.0f, 0, -0.9f};
        o.beforeFrame = [&](int frame) {
            engine::Application::SetQualityLevel(quality);
            if (frame != 0) return;
            for (bool glow : {false, true}) {
                engine::GameObject& g = engine::Engine::Current().CreateObject(glow ? "Glow" : "Lit");
                g.transform().SetPosition(glow ? glowAt : litAt);
                auto& r = g.AddComponent<engine::MeshRenderer>();
                r.mesh = engine::MeshRenderer::Mesh::Sphere;
                r.size = {0.3f, 0.3f, 0.3f};
                r.color = {0.9f, 0.45f, 0.1f, 0.7f};
                r.glow = glow;
            }
        };
        int lit = 0, glow = 0, sand = 0;
        Pixel glowPixel{};
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                      engine::Camera* cam = engine::Camera::main();
                      ASSERT_NE(cam, nullptr);
                      lit = Brightness(pic, *cam, litAt, 2);
                      glow = Brightness(pic, *cam, glowAt, 2);
                      sand = Brightness(pic, *cam, sandAt, 2);
                      const Vec3 s = cam->WorldToScreenPoint(glowAt);
                      glowPixel = At(pic, {s.x, s.y});
                  }),
                  0);
        EXPECT_GT(glow, sand + 40) << "quality " << quality << ": the glow adds onto the sand";
        EXPECT_GT(glow, lit + 80) << "quality " << quality << ": the lit twin takes only its share of the light";
        EXPECT_GE(glowPixel.r, glowPixel.b) << "quality " << quality << ": and keeps its warm colour";
    }
}

TEST(DesktopWindow, TheSameLevelOnAnEs2ContextLooksNearlyTheSame) {
    const Rgba desktop = LevelPicture(2), es = LevelPicture(2, true);
    ASSERT_EQ(es.width, 1280) << "an OpenGL ES 2.0 context under Xvfb";
    EXPECT_LT(MeanDifference(desktop, es), 2.0);
    EXPECT_TRUE(NotBlank(es));
}

}  // namespace

// The player's settings: written by the settings page, read again on the next start, and in force:
// the mouse turns faster, the mixer plays louder or softer, the window goes full screen.
TEST(DesktopWindow, SettingsChangedOnTheirPageSurviveARestartAndTakeEffect) {
    testsupport::TempDir save, config;
    const auto file = config.path() / "mission-shooter" / "settings.json";
    auto options = [&](int frames) {
        entry::WindowOptions o = FixtureOptions(save);
        o.settingsFile = file;
        o.frames = frames;
        return o;
    };
    desktop::FrameView before, after;
    {
        entry::WindowOptions o = options(40);
        const auto layout = desktop::Pages::SettingsLayout({1280, 720});
        auto click = [&](int frame, int at, Vec2 p) {
            if (frame == at) Push(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), 720 - static_cast<int>(p.y));
            if (frame == at + 1) Push(SDL_MOUSEBUTTONUP, static_cast<int>(p.x), 720 - static_cast<int>(p.y));
        };
        const auto& rows = layout.rows;
        o.beforeFrame = [&](int frame) {
            if (frame == 1) engine::Application::RequestPage("settings");  // a scene button's request
            // Sensitivity at the right end of its slider, master volume at a quarter, full screen on.
            const auto sens = desktop::Pages::SliderTrack(rows[0]);
            click(frame, 4, {sens.x + sens.width - 0.5f, sens.center().y});
            const auto master = desktop::Pages::SliderTrack(rows[2]);
            click(frame, 8, {master.x + master.width * 0.25f, master.center().y});
            click(frame, 12, rows[5].control.center());
            if (frame == 20) {
                Push(SDL_KEYDOWN, 0, 0, SDLK_ESCAPE);  // closes the page
                Push(SDL_KEYUP, 0, 0, SDLK_ESCAPE);
            }
        };
        o.afterFrame = [&](int frame, const desktop::FrameView& v) {
            if (frame == 0) before = v;
            if (frame == 30) after = v;
        };
        EXPECT_EQ(entry::PlayInWindow(o), 0);
    }
    EXPECT_FLOAT_EQ(before.turnRate, 0.1f) << "the key map's own rate at 1 x";
    EXPECT_NEAR(after.turnRate, 0.5f, 0.01f) << "five times faster";
    EXPECT_NEAR(after.masterVolume, 0.25f, 0.02f);
    EXPECT_TRUE(after.fullscreen);
    EXPECT_EQ(after.page, "") << "Escape closed the page";
    ASSERT_TRUE(std::filesystem::exists(file));
    // The next start reads them back.
    desktop::FrameView restarted;
    entry::WindowOptions o = options(3);
    o.afterFrame = [&](int frame, const desktop::FrameView& v) {
        if (frame == 2) restarted = v;
    };
    EXPECT_EQ(entry::PlayInWindow(o), 0);
    EXPECT_NEAR(restarted.turnRate, 0.5f, 0.01f);
    EXPECT_NEAR(restarted.masterVolume, 0.25f, 0.02f);
    EXPECT_TRUE(restarted.fullscreen);
}

void PushKey(SDL_Keycode key);

// The controls page rebinds by pressing: Forward's key cell is clicked, K pressed, and in the level K
// walks the player while W, freed, does nothing; the player's key map file holds the new key.
TEST(DesktopWindow, AKeyReboundOnTheControlsPageWalksThePlayerInTheLevel) {
    testsupport::TempDir save, config;
    entry::WindowOptions o = LevelOptions(save, 6, 110);
    o.keymap = (config.path() / "keymap.json").string();  // not there yet: the game's own keys to start
    const auto layout = desktop::Pages::ControlsLayout({1280, 720});
    const auto& actions = desktop::Pages::ControlActions();
    const size_t forward = static_cast<size_t>(std::find(actions.begin(), actions.end(), "Forward") - actions.begin());
    ASSERT_LT(forward, actions.size());
    const Vec2 cell = layout.rows[forward].control.center();
    Vec3 start{}, afterW{}, afterK{};
    std::string pageAfterEscape = "?";
    o.beforeFrame = [&](int frame) {
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        if (frame == 1) engine::Application::RequestPage("controls");
        if (frame == 4) Push(SDL_MOUSEBUTTONDOWN, static_cast<int>(cell.x), 720 - static_cast<int>(cell.y));
        if (frame == 5) Push(SDL_MOUSEBUTTONUP, static_cast<int>(cell.x), 720 - static_cast<int>(cell.y));
        if (frame == 7) PushKey(SDLK_k);  // the new key
        if (frame == 9) PushKey(SDLK_ESCAPE);  // closes the page
        if (frame == 12) {
            start = cam->transform().position();
            Push(SDL_KEYDOWN, 0, 0, SDLK_w);
        }
        if (frame == 50) {
            Push(SDL_KEYUP, 0, 0, SDLK_w);
            afterW = cam->transform().position();
        }
        if (frame == 55) Push(SDL_KEYDOWN, 0, 0, SDLK_k);
        if (frame == 100) {
            Push(SDL_KEYUP, 0, 0, SDLK_k);
            afterK = cam->transform().position();
        }
    };
    o.afterFrame = [&](int frame, const desktop::FrameView& v) {
        if (frame == 11) pageAfterEscape = v.page;
    };
    EXPECT_EQ(entry::PlayInWindow(o), 0);
    EXPECT_EQ(pageAfterEscape, "");
    const Vec3 byW = afterW - start, byK = afterK - afterW;
    EXPECT_LT(glm::length(Vec2(byW.x, byW.z)), 0.05f) << "W is no longer Forward";
    EXPECT_GT(glm::length(Vec2(byK.x, byK.z)), 0.5f) << "K walks";
    const auto written = nlohmann::json::parse(testsupport::ReadFile(config.path() / "keymap.json"), nullptr, true, true);
    EXPECT_EQ(written["keys"]["K"], "Forward");
    EXPECT_FALSE(written["keys"].contains("W"));
    EXPECT_EQ(written["keys"]["Space"], "Jump") << "the rest of the key map is kept";
}

void PushMotion(Vec2 screenPoint) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(screenPoint.x);
    e.motion.y = 720 - static_cast<int>(screenPoint.y);
    SDL_PushEvent(&e);
}

// The touch-layout editor: the fire button is dragged with the mouse to the middle of the screen and
// made larger by its corner with a finger; back in the level a finger on its new place fires and one on its old
// place does nothing; the place is kept in the settings file for this screen shape.
TEST(DesktopWindow, AFireButtonDraggedAndResizedInTheEditorFiresFromItsNewPlaceOnly) {
    testsupport::TempDir save, config;
    const auto file = config.path() / "settings.json";
    entry::WindowOptions o = LevelOptions(save, 6, 60);
    o.settingsFile = file;
    const Vec2 to{640, 300};
    Vec2 from{}, handle{};
    engine::UiRect moved{}, resized{};
    bool firedAtNew = false, firedAtOld = true;
    auto fireRect = [] { return engine::LayoutRect(*engine::Engine::Current().Find("FireButton", false), {1280, 720}); };
    auto mouse = [](Uint32 type, Vec2 p) { Push(type, static_cast<int>(p.x), 720 - static_cast<int>(p.y)); };
    o.beforeFrame = [&](int frame) {
        if (frame == 1) {
            from = fireRect().center();
            engine::Application::RequestPage("touch");
        }
        if (frame == 3) mouse(SDL_MOUSEBUTTONDOWN, from);
        if (frame >= 4 && frame < 8) PushMotion(from + (to - from) * (static_cast<float>(frame - 3) / 4));
        if (frame == 8) mouse(SDL_MOUSEBUTTONUP, to);
        if (frame == 10) {
            moved = fireRect();
            handle = desktop::Pages::ResizeHandle(moved, {1280, 720}).center();
            PushFinger(SDL_FINGERDOWN, handle);  // the corner is dragged with a finger
        }
        if (frame == 11) PushFinger(SDL_FINGERMOTION, handle + Vec2(30, 30));
        if (frame == 12) PushFinger(SDL_FINGERUP, handle + Vec2(30, 30));
        if (frame == 14) {
            resized = fireRect();
            const Vec2 done = desktop::Pages::TouchEditorLayout({1280, 720}).done.center();
            mouse(SDL_MOUSEBUTTONDOWN, done);
            mouse(SDL_MOUSEBUTTONUP, done);
        }
        if (frame == 20) PushFinger(SDL_FINGERDOWN, to);
        if (frame == 26) firedAtNew = touch::TouchInput::GetButton("Fire");
        if (frame == 28) PushFinger(SDL_FINGERUP, to);
        if (frame == 34) PushFinger(SDL_FINGERDOWN, from);
        if (frame == 40) firedAtOld = touch::TouchInput::GetButton("Fire");
        if (frame == 42) PushFinger(SDL_FINGERUP, from);
    };
    std::string pageAtEnd = "?";
    o.afterFrame = [&](int frame, const desktop::FrameView& v) {
        if (frame == 18) pageAtEnd = v.page;
    };
    EXPECT_EQ(entry::PlayInWindow(o), 0);
    EXPECT_NEAR(moved.center().x, to.x, 1) << "the button followed the drag";
    EXPECT_NEAR(moved.center().y, to.y, 1);
    EXPECT_NEAR(moved.width, 150, 1) << "moving keeps the size";
    EXPECT_GT(resized.width, moved.width * 1.3f) << "dragging the corner outward made it larger";
    EXPECT_NEAR(resized.center().x, to.x, 1) << "resizing keeps the centre";
    EXPECT_EQ(pageAtEnd, "") << "Done closed the editor";
    EXPECT_TRUE(firedAtNew) << "a finger on the new place holds Fire";
    EXPECT_FALSE(firedAtOld) << "the old place does nothing";
    const auto written = nlohmann::json::parse(testsupport::ReadFile(file));
    ASSERT_TRUE(written["touchLayout"]["16:9"].contains("FireButton"));
    EXPECT_EQ(written["touchLayout"]["16:9"]["FireButton"]["anchor"], nlohmann::json::array({0, 0}));
    EXPECT_TRUE(written["touchLayout"]["wide"].empty()) << "the phone-wide layout is its own";
    // The next start plays with the button where the player left it.
    testsupport::TempDir again;
    entry::WindowOptions next = LevelOptions(again, 6, 3);
    next.settingsFile = file;
    EXPECT_EQ(entry::PlayInWindow(next, [&](app::Game&, const Rgba&) {
                  EXPECT_NEAR(fireRect().center().x, to.x, 1);
                  EXPECT_NEAR(fireRect().width, resized.width, 1);
              }),
              0);
}

// Sound captions: the first level's soldiers stand ahead of a player who is turned to face along
// their line, so that all of them are on the player's left; when they shoot, the caption names the
// fire and that side.
TEST(DesktopWindow, ACaptionTellsOfEnemyFireFromTheLeft) {
    testsupport::TempDir save, config;
    const auto file = config.path() / "settings.json";
    testsupport::WriteFile(file, R"({"captions": true})");
    testsupport::WriteFile(save.path() / "fight.script",
                           "store set Level 0\nstart\nwait 4\nclick //Policyone_Close\nload GamePlay\nwait 5.5\n"
                           "place //Player -2.5 1.1 -5\n");
    entry::WindowOptions o;
    o.game.dataDir = testsupport::DataDir();
    o.game.saveDir = save.path();
    o.game.adsSettings = "consent=1";
    o.scripts = {save.path() / "fight.script"};
    o.frames = 240;
    o.settingsFile = file;
    std::set<std::string> seen;
    o.beforeFrame = [&](int frame) {
        if (frame != 0) return;
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        auto* look = cam->gameObject().GetComponentInParent<kit::LookController>();
        ASSERT_NE(look, nullptr);
        look->LookAt(cam->transform().position() + Vec3(10, 0, 0));  // along +x: the soldiers at +z are left
    };
    size_t shots = 0;
    o.afterFrame = [&](int, const desktop::FrameView& v) {
        for (const auto& c : v.captions) seen.insert(c);
        shots = engine::AudioJournal::PlaysOf("clip:kit_npc_shot").size();
    };
    EXPECT_EQ(entry::PlayInWindow(o), 0);
    ASSERT_GT(shots, 0u) << "the soldiers fired";
    EXPECT_TRUE(seen.count("Enemy fire, left")) << [&] {
        std::string all;
        for (const auto& c : seen) all += "'" + c + "' ";
        return all;
    }();
    for (const char* wrong : {"Enemy fire, right", "Enemy fire, ahead", "Enemy fire, behind"}) EXPECT_FALSE(seen.count(wrong)) << wrong;
}

// A colour-blind mode changes the picture only where the enemy markers (on the HUD and over the
// soldiers in the world), the hit marker and the health bar are drawn (with their outlines), and it
// does change the health bar's and the world markers' colours there.
TEST(DesktopWindow, AColourBlindModeRedrawsOnlyTheMarkersAndTheHealthBar) {
    Rgba plain, deutan;
    std::vector<engine::UiRect> styled, world;
    for (const char* mode : {"off", "deuteranopia"}) {
        testsupport::TempDir save, config;
        const auto file = config.path() / "settings.json";
        testsupport::WriteFile(file, std::string(R"({"colourBlind": ")") + mode + R"("})");
        entry::WindowOptions o = LevelOptions(save, 6, 3);
        o.settingsFile = file;
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                      (std::string(mode) == "off" ? plain : deutan) = pic;
                      if (std::string(mode) == "off") return;
                      engine::Engine::Current().ForEachActiveObject([&](engine::GameObject& g) {
                          if (desktop::IsEnemyMarker(g) || g.name() == "hitmarkerUiObj" || g.name() == "Healthbar")
                              styled.push_back(engine::LayoutRect(g, {1280, 720}));
                      });
                      // The world markers' screen boxes: a ball round each, large enough for its rim.
                      const engine::Camera* cam = engine::Camera::main();
                      ASSERT_NE(cam, nullptr);
                      for (const engine::MeshRenderer* m : desktop::EnemyWorldMarkers()) {
                          if (!m->gameObject().activeInHierarchy()) continue;
                          const Vec3 at = m->transform().position();
                          const Vec3 c = cam->WorldToScreenPoint(at);
                          if (c.z <= cam->nearClipPlane) continue;
                          const Vec3 edge = cam->WorldToScreenPoint(at + cam->transform().right() * 0.4f);
                          const float r = glm::length(Vec2(edge.x - c.x, edge.y - c.y)) + 2;
                          world.push_back({c.x - r, c.y - r, 2 * r, 2 * r});
                      }
                  }),
                  0);
    }
    ASSERT_EQ(plain.width, deutan.width);
    ASSERT_EQ(plain.height, deutan.height);
    ASSERT_FALSE(styled.empty());
    ASSERT_FALSE(world.empty()) << "soldiers' markers in view";
    int inside = 0, outside = 0, onWorldMarkers = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            const uint8_t *a = plain.at(x, y), *b = deutan.at(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 6) continue;
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(plain.height - 1 - y) + 0.5f};
            bool near = false;
            for (const auto& r : styled) {
                // The outline reaches a tenth of the shorter side (at least 2 pixels) beyond the element.
                const float t = std::max(2.0f, std::min(r.width, r.height) * 0.1f) + 2;
                near |= engine::UiRect{r.x - t, r.y - t, r.width + 2 * t, r.height + 2 * t}.Contains(p);
            }
            bool marker = false;
            for (const auto& r : world) marker |= r.Contains(p);
            onWorldMarkers += marker && !near;  // the HUD's arrow may cover part of the world's
            (near || marker ? inside : outside)++;
        }
    EXPECT_GT(styled.size(), 3u) << "the health bar and the soldiers' markers";
    EXPECT_GT(inside, 200) << "the health bar is drawn in the mode's colour";
    EXPECT_GT(onWorldMarkers, 100) << "the markers over the soldiers are drawn in the mode's colour and rim";
    EXPECT_EQ(outside, 0) << "nothing else in the picture changed";
}

// Reduced shake: the same kick of the camera (as a hit gives) moves the picture much less than it
// does by default.
TEST(DesktopWindow, WithReducedShakeAKickMovesThePictureLess) {
    auto picture = [](bool reduced, bool kicked) {
        testsupport::TempDir save, config;
        const auto file = config.path() / "settings.json";
        testsupport::WriteFile(file, reduced ? R"({"reducedFlashes": true})" : "{}");
        entry::WindowOptions o = LevelOptions(save, 6, 3);
        o.settingsFile = file;
        o.beforeFrame = [kicked](int frame) {
            if (frame != 2 || !kicked) return;
            engine::Camera* cam = engine::Camera::main();
            ASSERT_NE(cam, nullptr);
            cam->transform().SetLocalRotation(cam->transform().localRotation() * glm::angleAxis(glm::radians(8.0f), Vec3(0, 1, 0)));
        };
        Rgba pic;
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& p) { pic = p; }), 0);
        return pic;
    };
    // How far the world moved sideways: the shift that best lays a band of the picture over the still one.
    auto shift = [](const Rgba& still, const Rgba& moved) {
        int best = 0;
        double bestError = 1e300;
        for (int dx = -140; dx <= 140; ++dx) {
            double error = 0;
            for (int y = 300; y < 420; y += 2)
                for (int x = 200; x < 1080; x += 2) {
                    const uint8_t *p = still.at(x, y), *q = moved.at(x + dx, y);
                    error += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                }
            if (error < bestError) {
                bestError = error;
                best = dx;
            }
        }
        return std::abs(best);
    };
    const Rgba still = picture(false, false), kicked = picture(false, true), softened = picture(true, true);
    const int full = shift(still, kicked), reduced = shift(still, softened);
    // 8 degrees of a 60-degree view on a 1280 x 720 picture is some 85 pixels.
    EXPECT_GT(full, 60) << "the kick turns the whole picture";
    EXPECT_LT(full, 120);
    EXPECT_GT(reduced, 5) << "reduced shake still shows a little of it";
    EXPECT_LT(reduced * 2, full) << "and well under half: " << reduced << " of " << full << " pixels";
}

// Mission subtitles and the HUD scale: the level's mission text comes again as the subtitle, and the
// HUD's pieces are drawn half as large again about the corner they keep to.
TEST(DesktopWindow, SubtitlesRepeatTheMissionTextAndTheHudScaleGrowsItsPieces) {
    testsupport::TempDir save, config;
    const auto file = config.path() / "settings.json";
    testsupport::WriteFile(file, R"({"subtitles": true, "hudScale": 1.5})");
    entry::WindowOptions o = LevelOptions(save, 2, 3);
    o.settingsFile = file;
    std::string subtitle;
    o.afterFrame = [&](int, const desktop::FrameView& v) { subtitle = v.subtitle; };
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba&) {
                  engine::GameObject* bar = engine::Engine::Current().Find("/HUD/Healthbar");
                  ASSERT_NE(bar, nullptr);
                  const engine::UiRect shown = engine::LayoutRect(*bar, {1280, 720});
                  const engine::UiRect own = engine::SceneLayoutRect(*bar, {1280, 720});
                  EXPECT_NEAR(shown.width, own.width * 1.5f, 0.5f);
                  EXPECT_NEAR(shown.height, own.height * 1.5f, 0.5f);
                  // Kept to the top-left corner: its left edge and its top move away from it by half again.
                  EXPECT_NEAR(shown.x, own.x * 1.5f, 0.5f);
                  EXPECT_NEAR(720 - (shown.y + shown.height), (720 - (own.y + own.height)) * 1.5f, 0.5f);
              }),
              0);
    EXPECT_EQ(subtitle, "Mission 1: clear the outpost - eliminate 5 enemies");
}

void PushKey(SDL_Keycode key) {
    Push(SDL_KEYDOWN, 0, 0, key);
    Push(SDL_KEYUP, 0, 0, key);
}

bool Shown(const char* name) {
    engine::GameObject* g = engine::Engine::Current().Find(name, true);
    return g && g->activeInHierarchy();
}

// Escape walks back one panel at a time in the menus, and on the main panel asks whether to quit.
TEST(DesktopWindow, EscapeGoesBackOnePanelInTheMenus) {
    testsupport::TempDir save;
    entry::WindowOptions o = Options(save, {.ads = "consent=1,fill=0",  // no interstitial card in the way
                                          .script = kPastPrivacyNote +
                                                    "click //PlayButton\nclick //Chapter1_Selection\nframes 2\n",
                                          .frames = 16});
    std::vector<std::string> seen;
    o.beforeFrame = [&](int frame) {
        if (frame % 4 != 1) return;
        seen.push_back(Shown("LevelSelection") ? "levels" : Shown("ChapterSelection") ? "chapters"
                       : Shown("Exit_Panel")   ? "exit"
                       : Shown("MainMenu")     ? "main"
                                               : "?");
        PushKey(SDLK_ESCAPE);
    };
    EXPECT_EQ(entry::PlayInWindow(o), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"levels", "chapters", "main", "exit"}));
}

// In a level, Escape presses the HUD's pause button: the pause panel opens and game time stops;
// Escape again resumes. Losing the focus pauses the same way and frees the mouse.
TEST(DesktopWindow, EscapeAndFocusLossPauseALevelThroughItsPausePanel) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelOptions(save, 6, 40);
    o.game.adsSettings = "consent=1,fill=0";
    bool hasPause = true, panelAfterEscape = false, panelAfterResume = true, panelAfterFocus = false, freed = false;
    float scaleAfterEscape = -1, scaleAfterResume = -1, scaleAfterFocus = -1;
    o.beforeFrame = [&](int frame) {
        if (frame == 0) hasPause = engine::Engine::Current().Find("PauseButton", false) != nullptr;
        if (!hasPause) return;
        if (frame == 2) PushKey(SDLK_ESCAPE);
        if (frame == 6) {
            panelAfterEscape = Shown("PausePanel");
            scaleAfterEscape = engine::Time::timeScale();
            PushKey(SDLK_ESCAPE);
        }
        if (frame == 10) {
            panelAfterResume = Shown("PausePanel");
            scaleAfterResume = engine::Time::timeScale();
            Push(SDL_MOUSEBUTTONDOWN, 640, 250);  // the sky grabs the mouse
        }
        if (frame == 11) Push(SDL_MOUSEBUTTONUP, 640, 250);
        if (frame == 14) PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
        if (frame == 18) {
            panelAfterFocus = Shown("PausePanel");
            scaleAfterFocus = engine::Time::timeScale();
            freed = SDL_GetRelativeMouseMode() == SDL_FALSE;
        }
    };
    EXPECT_EQ(entry::PlayInWindow(o), 0);
    ASSERT_TRUE(hasPause) << "the level's HUD has its pause button";
    EXPECT_TRUE(panelAfterEscape);
    EXPECT_FLOAT_EQ(scaleAfterEscape, 0);
    EXPECT_FALSE(panelAfterResume);
    EXPECT_FLOAT_EQ(scaleAfterResume, 1);
    EXPECT_TRUE(panelAfterFocus);
    EXPECT_FLOAT_EQ(scaleAfterFocus, 0);
    EXPECT_TRUE(freed);
}

// Every drawn element of the menu, the armory and a level's HUD lies inside the window, at 4:3 and
// at 21:9 alike.
TEST(DesktopWindow, MenuArmoryAndHudFitInsideSquareAndWideWindows) {
    struct Case {
        const char* what;
        std::string script;
    };
    const Case cases[] = {
        {"menu", kPastPrivacyNote + "frames 2\n"},
        {"armory", kPastPrivacyNote + "click //weaponbutton\nframes 2\n"},
        {"settings", kPastPrivacyNote + "click //SettingButton\nframes 2\n"},
        {"level", "store set Level 0\n" + kPastPrivacyNote + "load GamePlay\nwait 1\n"},
    };
    for (const Vec2 size : {Vec2(800, 600), Vec2(2560, 1080)}) {
        for (const Case& c : cases) {
            testsupport::TempDir save;
            entry::WindowOptions o = Options(save, {.ads = "consent=1,fill=0", .script = c.script});
            o.width = static_cast<int>(size.x);
            o.height = static_cast<int>(size.y);
            int checked = 0;
            EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                          ASSERT_EQ(pic.width, o.width);
                          const Vec2 screen{static_cast<float>(pic.width), static_cast<float>(pic.height)};
                          // The opening cutscene's bars cover the top and bottom of the screen: the HUD's
                          // readouts at the top sit below the top bar.
                          engine::GameObject* bar = engine::Engine::Current().Find("TopBar", false);
                          const engine::UiRect top = bar ? engine::LayoutRect(*bar, screen) : engine::UiRect{};
                          for (const auto& e : engine::UiEvents::DrawList(screen)) {
                              ++checked;
                              const bool hud = e.canvas && e.canvas->gameObject().name() == "HUD";
                              const bool upper = e.rect.y > screen.y * 0.5f && e.rect.height < screen.y * 0.5f;
                              if (bar && hud && upper) {
                                  EXPECT_LE(e.rect.y + e.rect.height, top.y + 1)
                                      << e.object->name() << " reaches under the cutscene's bar at " << size.x << "x" << size.y;
                              }
                              const auto& r = e.rect;
                              EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= screen.x + 1 && r.y + r.height <= screen.y + 1)
                                  << c.what << " at " << size.x << "x" << size.y << ": " << e.object->name() << " at " << r.x
                                  << "," << r.y << " size " << r.width << "x" << r.height;
                          }
                      }),
                      0);
            EXPECT_GT(checked, 5) << c.what;
        }
    }
}

// On a phone held sideways (2:1) and on a 16:9 screen, with the on-screen controls up: no readout of
// the HUD lies under a control, where a thumb would hide it or a tap on it would land on the control,
// and the mission text is up once, not drawn twice over itself. Both while level 1's own mission text
// shows after its opening and later while the briefing shows.
TEST(DesktopWindow, HudReadoutsKeepClearOfTheTouchControlsOnPhoneAndWideScreens) {
    const std::string mission = "Mission 1: clear the outpost - eliminate 5 enemies";
    for (const Vec2 size : {Vec2(844, 390), Vec2(1280, 720)}) {
        for (const int seconds : {7, 12}) {
            testsupport::TempDir save;
            entry::WindowOptions o = LevelOptions(save, seconds, 6);
            o.width = static_cast<int>(size.x);
            o.height = static_cast<int>(size.y);
            o.beforeFrame = [&](int frame) {
                // A finger on the open sky in the middle brings the controls up, as a phone player's does.
                SDL_Event e{};
                e.type = frame == 1 ? SDL_FINGERDOWN : SDL_FINGERUP;
                e.tfinger.touchId = 1;
                e.tfinger.fingerId = 7;
                e.tfinger.x = 0.5f;
                e.tfinger.y = 0.45f;
                if (frame == 1 || frame == 2) SDL_PushEvent(&e);
            };
            bool shown = false;
            std::map<const engine::GameObject*, engine::UiRect> letters;
            o.afterFrame = [&](int, const desktop::FrameView& v) {
                shown = v.touchControlsShown;
                letters.clear();
                for (const auto& [object, rect] : v.texts) letters[object] = rect;
            };
            const std::string at = std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
                                   " after " + std::to_string(seconds) + " s";
            int controls = 0, readouts = 0, missionTexts = 0;
            EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                          const Vec2 screen{static_cast<float>(pic.width), static_cast<float>(pic.height)};
                          engine::GameObject* panel = engine::Engine::Current().Find("TouchControlsPanel", false);
                          ASSERT_NE(panel, nullptr);
                          auto isControl = [&](const engine::GameObject& g) {
                              for (const engine::GameObject* p = &g; p; p = p->parent())
                                  if (p == panel || p->GetComponent<engine::Button>()) return true;
                              return false;
                          };
                          std::vector<engine::UiElement> touch, hud;
                          for (const engine::UiElement& e : engine::UiEvents::DrawList(screen)) {
                              if (e.text && e.text->text == mission) ++missionTexts;
                              // Full-screen layers (the pain flash, the fader) lie under everything by design.
                              if (e.rect.width * e.rect.height > screen.x * screen.y / 4) continue;
                              if (isControl(*e.object)) {
                                  touch.push_back(e);
                              } else if (e.image) {
                                  hud.push_back(e);
                              } else if (auto it = letters.find(e.object); e.text && it != letters.end()) {
                                  // A text is where its letters are: a centred hint's box may be wider.
                                  hud.push_back(e);
                                  hud.back().rect = it->second;
                              }
                          }
                          controls = static_cast<int>(touch.size());
                          readouts = static_cast<int>(hud.size());
                          for (const engine::UiElement& r : hud)
                              for (const engine::UiElement& c : touch) {
                                  const float w = std::min(r.rect.x + r.rect.width, c.rect.x + c.rect.width) - std::max(r.rect.x, c.rect.x);
                                  const float h = std::min(r.rect.y + r.rect.height, c.rect.y + c.rect.height) - std::max(r.rect.y, c.rect.y);
                                  EXPECT_FALSE(w > 1 && h > 1) << at << ": " << r.object->name() << " under " << c.object->name();
                              }
                      }),
                      0);
            EXPECT_TRUE(shown) << at;
            EXPECT_GE(controls, 10) << at << ": the stick and buttons are up";
            EXPECT_GE(readouts, 10) << at;
            EXPECT_EQ(missionTexts, 1) << at;
        }
    }
}

// The menu's graphics level is seen in a level: low draws the distance in haze, high clear.
TEST(DesktopWindow, LowAndHighGraphicsDrawDifferentPictures) {
    auto shot = [](const char* button) {
        testsupport::TempDir save;
        return LastPicture(Options(save, {.ads = "consent=1,fill=0",
                                          .script = "store set Level 0\n" + kPastPrivacyNote + "click //SettingButton\n" +
                                                    "click //" + button + "\nload GamePlay\nwait 6\n"}));
    };
    const Rgba low = shot("Lowgraphic"), high = shot("Highgraphic");
    ASSERT_EQ(low.pixels.size(), high.pixels.size());
    size_t differ = 0;
    for (size_t i = 0; i + 3 < low.pixels.size(); i += 4)
        if (std::abs(low.pixels[i] - high.pixels[i]) + std::abs(low.pixels[i + 1] - high.pixels[i + 1]) +
                std::abs(low.pixels[i + 2] - high.pixels[i + 2]) > 24)
            ++differ;
    EXPECT_GT(differ, low.pixels.size() / 4 / 50) << "more than 2% of the picture changes";
}

// A controller, as SDL's virtual joystick: through the menu into a level with the highlight and A,
// then walking, looking, firing and pausing with the sticks, the trigger and start.
TEST(DesktopWindow, AControllerPlaysFromTheMenuIntoALevel) {
    testsupport::TempDir save;
    entry::WindowOptions o = Options(save, {.ads = "consent=1,fill=0", .frames = 900});
    SDL_Joystick* pad = nullptr;
    int device = -1;
    // Each step: the frame it happens on, then the button (or axis) and its value.
    auto button = [&](SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0); };
    auto axis = [&](SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(pad, a, v); };
    auto tap = [&](int frame, int at, SDL_GameControllerButton b) {
        if (frame == at) button(b, true);
        if (frame == at + 2) button(b, false);
    };
    std::vector<std::string> scenes;
    int levelFrame = -1;
    Vec3 startPos{}, walkedPos{}, startLook{}, endLook{};
    size_t shotsBefore = 0, shotsAfter = 0;
    bool hasPause = false, paused = false, resumed = false;
    o.beforeFrame = [&](int frame) {
        if (frame == 0) {
            device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
            ASSERT_GE(device, 0) << SDL_GetError();
            pad = SDL_JoystickOpen(device);
            ASSERT_NE(pad, nullptr) << SDL_GetError();
        }
        if (!pad) return;
        const std::string scene = engine::SceneManager::ActiveSceneName();
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
        // The menu: B closes the first-run note, then A shows the highlight and presses it three
        // times: play, the chapter, the first level.
        tap(frame, 240, SDL_CONTROLLER_BUTTON_B);
        for (int at : {250, 260, 272, 284}) tap(frame, at, SDL_CONTROLLER_BUTTON_A);
        if (scene != "GamePlay") return;
        if (levelFrame < 0) levelFrame = frame;
        const int t = frame - levelFrame;
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return;
        if (t == 180) {
            startPos = cam->transform().position();
            axis(SDL_CONTROLLER_AXIS_LEFTY, -32000);  // stick forward
        }
        if (t == 230) {
            axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
            walkedPos = cam->transform().position();
            startLook = cam->transform().forward();
            axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000);  // look right
        }
        if (t == 250) {
            axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
            endLook = cam->transform().forward();
            shotsBefore = engine::AudioJournal::PlaysOf("clip:kit_shot").size();
            axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        }
        if (t == 280) {
            axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
            shotsAfter = engine::AudioJournal::PlaysOf("clip:kit_shot").size();
            hasPause = engine::Engine::Current().Find("PauseButton", false) != nullptr;
        }
        tap(frame, levelFrame + 290, SDL_CONTROLLER_BUTTON_START);
        if (t == 300) paused = Shown("PausePanel") && engine::Time::timeScale() == 0;
        tap(frame, levelFrame + 305, SDL_CONTROLLER_BUTTON_START);
        if (t == 315) resumed = !Shown("PausePanel") && engine::Time::timeScale() == 1;
    };
    EXPECT_EQ(entry::PlayInWindow(o), 0);
    if (pad) SDL_JoystickClose(pad);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    ASSERT_GE(levelFrame, 0) << "the controller reached a level";
    EXPECT_EQ(scenes.back(), "GamePlay");
    const Vec3 walked = walkedPos - startPos;
    EXPECT_GT(glm::length(Vec2(walked.x, walked.z)), 0.5f) << "the left stick walks";
    const float turn = startLook.z * endLook.x - startLook.x * endLook.z;
    EXPECT_GT(turn, 0.05f) << "the right stick turns the view right";
    EXPECT_GT(shotsAfter, shotsBefore) << "the right trigger fires";
    ASSERT_TRUE(hasPause) << "the level's HUD has its pause button";
    EXPECT_TRUE(paused) << "start opens the pause panel";
    EXPECT_TRUE(resumed) << "start again resumes";
}

// The scope's view is round on a wide screen: dark outside its lens and beside it, the world inside.
TEST(DesktopWindow, TheScopeStaysRoundAndHidesTheWorldOutsideItsLens) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelOptions(save, 6, 40);
    bool scoped = false;
    o.beforeFrame = [&](int frame) {
        if (frame == 1) Push(SDL_MOUSEBUTTONDOWN, 640, 250);  // the sky grabs the mouse
        if (frame == 2) Push(SDL_MOUSEBUTTONUP, 640, 250);
        if (frame == 4) {
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;  // the right button aims down the sights
            e.button.button = SDL_BUTTON_RIGHT;
            e.button.state = SDL_PRESSED;
            SDL_PushEvent(&e);
        }
        if (frame == 39) scoped = Shown("ScopeImage1");
    };
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                  auto dark = [&](Vec2 p) {
                      const Pixel q = At(pic, p);
                      return q.r < 20 && q.g < 20 && q.b < 20;
                  };
                  // The lens: a circle of about 334 pixels round the centre of a 1280 x 720 window.
                  EXPECT_TRUE(dark({100, 360})) << "beside the lens: covered";
                  EXPECT_TRUE(dark({640 + 350, 360})) << "just outside the lens on the wide axis: a circle, not an ellipse";
                  EXPECT_TRUE(dark({640 + 250, 360 + 250})) << "outside the lens diagonally";
                  EXPECT_FALSE(dark({640 + 300, 360 + 40})) << "inside the lens: the world";
                  EXPECT_FALSE(dark({640 - 100, 360 - 150})) << "inside the lens: the world";
              }),
              0);
    EXPECT_TRUE(scoped) << "holding the right mouse button looks through the scope";
}

// Buttons answer the mouse: lighter under it, darker while pressed, faded when they cannot be pressed.
TEST(DesktopWindow, ButtonsLookHoveredPressedAndDisabled) {
    enum class Mouse { Away, Over, Down, Disabled };
    auto shot = [](Mouse mouse) {
        testsupport::TempDir save;
        std::string script = kPastPrivacyNote + "frames 2\n";
        if (mouse == Mouse::Disabled) script += "set //PlayButton#Button interactable false\n";
        entry::WindowOptions o = Options(save, {.ads = "consent=1,fill=0", .script = script, .frames = 4});
        Vec2 corner{};
        o.beforeFrame = [&](int frame) {
            engine::GameObject* g = engine::Engine::Current().Find("PlayButton", false);
            ASSERT_NE(g, nullptr);
            const engine::UiRect r = engine::LayoutRect(*g, {1280, 720});
            corner = {r.x + 6, r.y + 6};  // clear of the label
            if (frame != 1 || mouse == Mouse::Away) return;
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = static_cast<int>(r.center().x);
            e.motion.y = 720 - static_cast<int>(r.center().y);
            SDL_PushEvent(&e);
            // Held down, not let go: the click would leave the menu.
            if (mouse == Mouse::Down) Push(SDL_MOUSEBUTTONDOWN, e.motion.x, e.motion.y);
        };
        Pixel p{};
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) { p = At(pic, corner); }), 0);
        return p;
    };
    const Pixel away = shot(Mouse::Away), over = shot(Mouse::Over), down = shot(Mouse::Down), off = shot(Mouse::Disabled);
    auto sum = [](Pixel p) { return p.r + p.g + p.b; };
    EXPECT_GT(sum(over), sum(away) + 30) << "hovered: lighter";
    EXPECT_LT(sum(down), sum(away) - 30) << "pressed: darker";
    // Disabled: grey, the green gone.
    EXPECT_LT(std::abs(off.g - off.r), std::abs(away.g - away.r) / 3) << off.r << "," << off.g << "," << off.b;
}

// Coming back from a minimised window brings the app-open advert, as coming back to a phone's app
// does; the window merely losing and regaining the focus does not.
TEST(DesktopWindow, RestoringAMinimisedWindowShowsTheAppOpenAdvertAFocusChangeDoesNot) {
    testsupport::TempDir save;
    entry::WindowOptions o = Options(save, {.ads = "consent=1", .frames = 340});
    auto appOpenShown = [] {
        for (const auto& ad : adsdk::ShownAds())
            if (ad.kind == adsdk::AdKind::AppOpen) return true;
        return false;
    };
    bool afterFocus = true, afterRestore = false;
    o.beforeFrame = [&](int frame) {
        if (frame == 240) PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
        if (frame == 250) PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (frame == 290) afterFocus = appOpenShown();
        if (frame == 292) PushFocus(SDL_WINDOWEVENT_MINIMIZED);
        if (frame == 300) PushFocus(SDL_WINDOWEVENT_RESTORED);
        if (frame == 339) afterRestore = appOpenShown();
    };
    EXPECT_EQ(entry::PlayInWindow(o), 0);
    EXPECT_FALSE(afterFocus) << "a focus change is no trip to the background";
    EXPECT_TRUE(afterRestore) << "restoring the window shows the app-open advert";
}

// The game's level 0 set up by a script of its own (after `load GamePlay`, the given lines).
entry::WindowOptions LevelWith(const testsupport::TempDir& save, const std::string& lines, int frames,
                             const std::string& ads = "consent=1,fill=0") {
    testsupport::WriteFile(save.path() / "level.script",
                           "store set Level 0\nstart\nwait 4\nclick //Policyone_Close\nload GamePlay\n" + lines);
    entry::WindowOptions o;
    o.game.dataDir = testsupport::DataDir();
    o.game.saveDir = save.path();
    o.game.adsSettings = ads;
    o.scripts = {save.path() / "level.script"};
    o.frames = frames;
    return o;
}

// The damage arc's colour, bright over any ground or sky and over the pain flash's red border.
bool ArcRed(Pixel p) { return p.r > 200 && p.g < 90 && p.b < 80; }

// Where the arc toward a shooter at this bearing lies on a 1280 x 720 window (its band sits a little
// outside its rectangle's centre, toward the shooter).
Vec2 ArcPoint(float bearingDegrees) {
    const float a = glm::radians(bearingDegrees);
    return {640 + std::sin(a) * 535, 360 + std::cos(a) * 285};
}

// A soldier to the player's right hurts him: an arc lights up at the right edge. The player turns
// toward him with the mouse, and the arc slides round the edge to stay on the shooter.
TEST(DesktopWindow, TheDamageArcPointsAtTheShooterAndFollowsHimAsThePlayerTurns) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelWith(save, "wait 6\nset /Player#FPSPlayer invulnerable true\nplace //Enemy0_3 10 0 -16\n", 60);
    auto bearing = [] {
        engine::Engine& e = engine::Engine::Current();
        const engine::Transform& p = e.Find("Player", false)->transform();
        const Vec3 q = p.InverseTransformDirection(e.Find("Enemy0_3", false)->transform().position() - p.position());
        return glm::degrees(std::atan2(q.x, q.z));
    };
    auto arcAt = [](Vec2 point) {
        // Any shown arc whose rectangle holds the point.
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* arc = engine::Engine::Current().Find("DamageArc" + std::to_string(i), true);
            if (arc && arc->activeInHierarchy() && engine::LayoutRect(*arc, {1280, 720}).Contains(point)) return true;
        }
        return false;
    };
    float firstBearing = 0;
    bool firstArc = false, firstOpposite = true;
    o.beforeFrame = [&](int frame) {
        engine::Engine& e = engine::Engine::Current();
        engine::GameObject* player = e.Find("Player", false);
        engine::GameObject* shooter = e.Find("Enemy0_3", false);
        ASSERT_TRUE(player && shooter);
        auto* contract = player->GetComponent<kit::PlayerContract>();
        ASSERT_NE(contract, nullptr);
        if (frame == 1) {
            Push(SDL_MOUSEBUTTONDOWN, 640, 250);  // the sky grabs the mouse
            Push(SDL_MOUSEBUTTONUP, 640, 250);
        }
        if (frame % 6 == 3) contract->ApplyDamage(5, &shooter->transform(), false);
        if (frame == 12) {
            firstBearing = bearing();
            firstArc = arcAt(ArcPoint(firstBearing));
            firstOpposite = arcAt(ArcPoint(firstBearing + 180));
        }
        if (frame >= 20 && frame < 40) {
            SDL_Event m{};
            m.type = SDL_MOUSEMOTION;
            m.motion.xrel = 12;  // the mouse moves right
            SDL_PushEvent(&m);
        }
    };
    float lastBearing = 0;
    bool followed = false, leftFirstPlace = false;
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                  lastBearing = bearing();
                  followed = ArcRed(At(pic, ArcPoint(lastBearing)));
                  leftFirstPlace = !ArcRed(At(pic, ArcPoint(firstBearing)));
              }),
              0);
    EXPECT_NEAR(firstBearing, 90, 10) << "the shooter stands to the player's right";
    EXPECT_TRUE(firstArc) << "an arc at the right edge, toward the shooter";
    EXPECT_FALSE(firstOpposite) << "none on the side away from him";
    EXPECT_LT(lastBearing, firstBearing - 30) << "the mouse turned the player toward him";
    EXPECT_TRUE(followed) << "the arc is drawn where the shooter now is";
    EXPECT_TRUE(leftFirstPlace) << "and no longer where it was first shown";
}

// An interstitial covers level 1's opening and after. The briefing waits behind it; when the player closes the
// card with the mouse, the briefing comes up on its dark backing and stays for the player to read.
TEST(DesktopWindow, TheBriefingWaitsForTheAdvertOverTheOpeningAndThenReadsOnItsBacking) {
    testsupport::TempDir save;
    entry::WindowOptions o = LevelWith(save, "call //AdsManager#AdsManager Show_Interstitial\nwait 11.5\n", 40, "consent=1");
    const Vec2 close = desktop::AdOverlay::Layout({1280, 720}).close.center();
    bool cardShown = false, waitedBehindCard = false, shownAfterClose = false;
    o.beforeFrame = [&](int frame) {
        if (frame == 2) {
            cardShown = !adsdk::ShownAds().empty();
            waitedBehindCard = !Shown("BriefingPanel");
            Push(SDL_MOUSEBUTTONDOWN, static_cast<int>(close.x), 720 - static_cast<int>(close.y));
        }
        if (frame == 3) Push(SDL_MOUSEBUTTONUP, static_cast<int>(close.x), 720 - static_cast<int>(close.y));
        if (frame == 30) shownAfterClose = Shown("BriefingPanel");
    };
    std::string text;
    int dark = 0, light = 0, samples = 0;
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                  engine::GameObject* panel = engine::Engine::Current().Find("BriefingPanel", true);
                  ASSERT_NE(panel, nullptr);
                  if (auto* t = engine::Engine::Current().Find("BriefingText", true)->GetComponent<engine::Text>()) text = t->text;
                  // Across the panel: the backing's dark and the letters' light, nothing of the pale sky.
                  const engine::UiRect r = engine::LayoutRect(*panel, {1280, 720});
                  for (float x = r.x + 4; x < r.x + r.width - 4; x += 3)
                      for (float y = r.y + 4; y < r.y + r.height - 4; y += 3) {
                          const Pixel p = At(pic, {x, y});
                          const int sum = p.r + p.g + p.b;
                          ++samples;
                          if (sum < 240) ++dark;
                          if (sum > 540) ++light;
                      }
              }),
              0);
    EXPECT_TRUE(cardShown) << "the advert covers the level";
    EXPECT_TRUE(waitedBehindCard) << "the briefing waits while it does, though the opening is over";
    EXPECT_TRUE(shownAfterClose);
    EXPECT_EQ(text, "Mission 1: clear the outpost - eliminate 5 enemies");
    ASSERT_GT(samples, 100);
    EXPECT_GT(dark, samples * 6 / 10) << "the backing reads dark on the pale sky";
    EXPECT_GT(light, samples / 50) << "with the text's light letters on it";
}

bool Under(const engine::GameObject& g, const engine::GameObject& ancestor) {
    for (const engine::GameObject* p = &g; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// Level 1 won with five kills: the win panel names every row, lists the win's own coins so that the
// rows add up to the total, says how stars are earned, and lays its words out apart. The player then
// clicks on to the next level with the mouse.
TEST(DesktopWindow, TheWinPanelsRowsSayWhatTheyCountAndAddUp) {
    testsupport::TempDir save;
    std::string kills;
    for (int i = 1; i <= 5; ++i) kills += "damage //Enemy0_" + std::to_string(i) + " 1000 enemy\n";
    entry::WindowOptions o = LevelWith(save, "wait 6\nset /Player#FPSPlayer invulnerable true\n" + kills + "wait 3\n", 30);
    auto text = [](const char* name) {
        engine::GameObject* g = engine::Engine::Current().Find(name, true);
        auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("(none)");
    };
    std::map<std::string, std::string> seen;
    std::vector<std::pair<std::string, engine::UiRect>> words;
    bool panel = false;
    Vec2 next{};
    o.beforeFrame = [&](int frame) {
        if (frame == 2) {
            panel = Shown("LevelComplete");
            for (const char* n : {"KillCoinsLabel", "HeadshotCoinsLabel", "WinBonusLabel", "WinBonusText", "TotalLabel",
                                  "EnemyKillRewardtext", "Headshotrewardtext", "TotalRewardtext", "StarsRule"})
                seen[n] = text(n);
            engine::GameObject* panelObject = engine::Engine::Current().Find("LevelComplete", true);
            for (const auto& e : engine::UiEvents::DrawList({1280, 720}))
                if (e.text && !e.text->text.empty() && panelObject && Under(*e.object, *panelObject))
                    words.emplace_back(e.object->name(), e.rect);
            next = engine::LayoutRect(*engine::Engine::Current().Find("Nextbutton", true), {1280, 720}).center();
            Push(SDL_MOUSEBUTTONDOWN, static_cast<int>(next.x), 720 - static_cast<int>(next.y));
        }
        if (frame == 3) Push(SDL_MOUSEBUTTONUP, static_cast<int>(next.x), 720 - static_cast<int>(next.y));
    };
    std::string sceneAfter;
    EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba&) {
                  sceneAfter = engine::SceneManager::ActiveSceneName();
              }),
              0);
    ASSERT_TRUE(panel) << "the level was won";
    EXPECT_NE(seen["KillCoinsLabel"], seen["HeadshotCoinsLabel"]) << "two rows of coins, each named for what it pays";
    EXPECT_EQ(seen["EnemyKillRewardtext"], "40");
    EXPECT_EQ(seen["Headshotrewardtext"], "0");
    EXPECT_EQ(seen["WinBonusText"], "500") << "the win's own coins are listed";
    EXPECT_EQ(seen["TotalRewardtext"], "540") << "40 + 0 + 500";
    EXPECT_NE(seen["StarsRule"].find("headshot"), std::string::npos) << "how to earn more stars";
    // No word of the panel runs into another.
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            const auto& a = words[i].second;
            const auto& b = words[j].second;
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            if (words[i].first == "Label" || words[j].first == "Label") continue;  // a button's label lies on it
            EXPECT_TRUE(apart) << words[i].first << " overlaps " << words[j].first;
        }
    EXPECT_GT(words.size(), 15u);
    EXPECT_EQ(sceneAfter, "MainMenu") << "the mouse's click on NEXT LEVEL";
}

// Level 2's hacking cutscene is seen through its own camera, with the HUD off: the guard at the
// terminal is where that camera puts him, and the health bar is not drawn. Level 1's opening keeps
// the HUD off too, until it ends.
TEST(DesktopWindow, ACutsceneShowsItsOwnViewWithTheHudOff) {
    struct Case {
        const char* what;
        std::string script;
        bool cutscene;
    } cases[] = {
        {"level 2's hacking", "store set Level 1\nstart\nwait 4\nclick //Policyone_Close\nload GamePlay\nwait 6\n"
                              "set /GameController#GameController DeadNumber 4\nframes 1\nenter //SecurityRoomDoor\nwait 2\n", true},
        {"level 1's opening", "store set Level 0\nstart\nwait 4\nclick //Policyone_Close\nload GamePlay\nwait 2\n", false},
        {"level 1 after its opening", "store set Level 0\nstart\nwait 4\nclick //Policyone_Close\nload GamePlay\nwait 6\n", false},
        // Level 3's long opening gives the HUD back after a few seconds, and its letterbox goes with it.
        {"level 3 played on under its opening", "store set Level 2\nstart\nwait 4\nclick //Policyone_Close\nload GamePlay\nwait 9\n", false},
    };
    for (const Case& c : cases) {
        testsupport::TempDir save;
        testsupport::WriteFile(save.path() / "setup.script", c.script);
        entry::WindowOptions o;
        o.game.dataDir = testsupport::DataDir();
        o.game.saveDir = save.path();
        o.game.adsSettings = "consent=1,fill=0";
        o.scripts = {save.path() / "setup.script"};
        o.frames = 3;
        bool healthBarDrawn = false, guardSeen = false, inspected = false, topBarDrawn = false;
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                      inspected = true;
                      engine::Engine& e = engine::Engine::Current();
                      const engine::GameObject* bar = e.Find("Healthbar", false);
                      ASSERT_NE(bar, nullptr);
                      const Pixel p = At(pic, engine::LayoutRect(*bar, {1280, 720}).center());
                      healthBarDrawn = Near(p, {0.82f, 0.23f, 0.23f, 1}, 30);
                      topBarDrawn = Near(At(pic, {640, 715}), {0, 0, 0, 1}, 6);
                      if (!c.cutscene) return;
                      engine::GameObject* view = e.Find("TerminalView", false);
                      engine::GameObject* guard = e.Find("TypingPlayer", false);
                      ASSERT_TRUE(view && guard);
                      const Vec3 s = view->GetComponent<engine::Camera>()->WorldToScreenPoint(guard->transform().position() + Vec3(0, 1, 0));
                      ASSERT_GT(s.z, 0) << "the guard is in front of the cutscene's camera";
                      const Pixel g = At(pic, {s.x, s.y});
                      guardSeen = g.b > g.r + 30 && g.b > g.g + 10;  // his blue, not the sand or the wall
                  }),
                  0);
        ASSERT_TRUE(inspected) << c.what;
        const bool hudExpected = std::string(c.what) == "level 1 after its opening" || std::string(c.what) == "level 3 played on under its opening";
        EXPECT_EQ(healthBarDrawn, hudExpected) << c.what;
        if (std::string(c.what) == "level 3 played on under its opening") {
            EXPECT_FALSE(topBarDrawn) << "the letterbox has gone";
        }
        if (c.cutscene) {
            EXPECT_TRUE(guardSeen) << "the picture is the cutscene camera's";
        }
    }
}

// The menu's panels hide what lies behind them: the soldier standing in the menu and the menu's own
// title do not show through chapter and level selection, the armory or the settings; and the frame
// counter, switched on with F3, keeps off the Exit button.
TEST(DesktopWindow, MenuPanelsHideTheMenuBehindThemAndTheFrameCounterKeepsOffExit) {
    struct Case {
        const char* what;
        std::string clicks;
        const char* panel;  // the object whose colour fills the screen behind its controls
    } cases[] = {
        {"chapters", "click //PlayButton\nframes 2\n", "ChapterSelection"},
        {"levels", "click //PlayButton\nframes 2\nclick //Chapter1_Selection\nframes 2\n", "LevelSelection"},
        {"armory", "click //weaponbutton\nframes 2\n", "WeaponSelection"},
        {"settings", "click //SettingButton\nframes 2\n", "SettingsPanel"},
        {"menu", "frames 2\n", nullptr},
    };
    for (const Case& c : cases) {
        testsupport::TempDir save;
        testsupport::WriteFile(save.path() / "setup.script", "start\nwait 4\nclick //Policyone_Close\n" + c.clicks);
        entry::WindowOptions o;
        o.game.dataDir = testsupport::DataDir();
        o.game.saveDir = save.path();
        o.game.adsSettings = "consent=1,fill=0";
        o.scripts = {save.path() / "setup.script"};
        o.settingsFile = save.path() / "settings.json";
        o.frames = 6;
        if (!c.panel) o.beforeFrame = [](int frame) {
            if (frame == 1) PushKey(SDLK_F3);
        };
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                      engine::Engine& e = engine::Engine::Current();
                      if (!c.panel) {
                          const engine::GameObject* exit = e.Find("Exit_Func", false);
                          ASSERT_NE(exit, nullptr);
                          const engine::UiRect r = engine::LayoutRect(*exit, {1280, 720});
                          // The whole button in its colour but for its word in the middle.
                          for (Vec2 p : {Vec2(r.x + 6, r.y + r.height - 6), Vec2(r.x + r.width - 6, r.y + r.height - 6),
                                         Vec2(r.x + 6, r.y + 6), Vec2(r.x + r.width - 6, r.y + 6)})
                              EXPECT_TRUE(Near(At(pic, p), Color{0x7A / 255.0f, 0x2E / 255.0f, 0x2E / 255.0f, 1}, 24)) << "the Exit button's corner at " << p.x << "," << p.y;
                          return;
                      }
                      const engine::GameObject* panel = e.Find(c.panel, false);
                      ASSERT_TRUE(panel && panel->activeInHierarchy()) << c.what;
                      const Color fill = panel->GetComponent<engine::Image>()->color;
                      // Where the menu's soldier stands and where the menu's title reads.
                      for (Vec2 p : {Vec2(870, 280), Vec2(870, 160), Vec2(200, 610)}) {
                          const engine::Button* b = engine::UiEvents::ButtonAt(p, {1280, 720});
                          if (b) continue;  // a control of the panel itself
                          EXPECT_TRUE(Near(At(pic, p), fill, 2)) << c.what << ": something shows through at " << p.x << "," << p.y;
                      }
                  }),
                  0);
    }
}

// The player walks (W held) into the sniper rifle's case and its cutscene shows the yard: the HUD is
// off and the player's first-person hands and gun are not drawn, even where the cutscene's camera
// looks straight at them. With the cutscene's hold let go, the same picture has both back.
TEST(DesktopWindow, ACutsceneHidesTheHudAndThePlayersHands) {
    struct Case {
        const char* what;
        bool letGo;  // the cutscene's view switched off for the last frame
    } cases[] = {{"the sniper cutscene", false}, {"its hold let go", true}};
    Rgba pictures[2];
    Vec2 hand{};
    bool healthBar[2]{};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        testsupport::TempDir save;
        // Level 1 at two kills, the rifle's checkpoint open, the player three steps short of the case.
        entry::WindowOptions o = Options(save, {.ads = "consent=1,fill=0",
                                                .script = "store set Level 0\n" + kPastPrivacyNote +
                                                          "load GamePlay\nwait 6\n"
                                                          "set /GameController#GameController DeadNumber 2\nframes 2\n"
                                                          "place //Player 11.4 1.1 6.2\naim //RifleCase\nframes 1\n",
                                                .frames = 240});
        const int last = o.frames - 1;
        bool cutsceneShown = false;
        o.beforeFrame = [&](int frame) {
            engine::Engine& e = engine::Engine::Current();
            if (frame == 1) Push(SDL_KEYDOWN, 0, 0, SDLK_w);
            if (frame == 60) Push(SDL_KEYUP, 0, 0, SDLK_w);
            if (frame < last - 1) return;
            engine::GameObject* view = e.Find("SniperView");
            engine::GameObject* eye = e.Find("MainCamera");
            ASSERT_TRUE(view && eye);
            cutsceneShown = view->activeInHierarchy();
            // The cutscene's camera a metre ahead of the player's eye, looking back at his hands.
            const Vec3 at = eye->transform().position();
            view->transform().SetPosition(at + eye->transform().forward() * 1.0f);
            view->transform().LookAt(at + eye->transform().forward() * 0.3f - eye->transform().up() * 0.2f);
            if (c.letGo && frame == last) e.Find("snipercutscne")->GetComponent<game::CutsceneView>()->SetEnabled(false);
        };
        EXPECT_EQ(entry::PlayInWindow(o, [&](app::Game&, const Rgba& pic) {
                      engine::Engine& e = engine::Engine::Current();
                      engine::GameObject* view = e.Find("SniperView");
                      engine::GameObject* arm = e.Find("ArmMesh1");
                      engine::GameObject* bar = e.Find("Healthbar", false);
                      ASSERT_TRUE(view && arm && bar);
                      const Vec3 s = view->GetComponent<engine::Camera>()->WorldToScreenPoint(arm->transform().position());
                      ASSERT_GT(s.z, 0) << "the hand is in front of the cutscene's camera";
                      hand = {s.x, s.y};
                      pictures[i] = pic;
                      healthBar[i] = Near(At(pic, engine::LayoutRect(*bar, {1280, 720}).center()), {0.82f, 0.23f, 0.23f, 1}, 30);
                  }),
                  0);
        ASSERT_TRUE(cutsceneShown) << c.what << ": walking into the rifle case starts the cutscene";
    }
    EXPECT_FALSE(healthBar[0]) << "the HUD is off in the cutscene";
    EXPECT_TRUE(healthBar[1]) << "and back once it lets go";
    // Round the hand, where the picture with the hold let go shows the arms and the gun, the held
    // picture shows the yard behind them.
    int changed = 0, all = 0;
    for (int dy = -120; dy <= 120; dy += 4)
        for (int dx = -150; dx <= 150; dx += 4) {
            const Vec2 p = hand + Vec2(dx, dy);
            const Pixel a = At(pictures[0], p), b = At(pictures[1], p);
            ++all;
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++changed;
        }
    EXPECT_GT(changed * 100 / all, 20) << "the hands and gun are drawn only once the cutscene lets go";
}

// A text too long for its box wraps between words, and a centred one has each of its lines centred
// under the other, not flush left in a centred block; a right-aligned one has them flush right.
TEST(DesktopWindow, AWrappedTextKeepsItsLinesWhereItsAlignmentSays) {
    struct Case {
        engine::TextAnchor alignment;
        int column;  // 1 centred, 2 right
    } cases[] = {{engine::TextAnchor::MiddleCenter, 1}, {engine::TextAnchor::MiddleRight, 2}};
    for (const Case& c : cases) {
        testsupport::TempDir save;
        entry::WindowOptions o = FixtureOptions(save);
        const UiRectBox box{440, 300, 400, 160};  // left, bottom, width, height on the 1280 x 720 screen
        o.beforeFrame = [&](int frame) {
            if (frame != 0) return;
            engine::Engine& e = engine::Engine::Current();
            engine::GameObject& g = e.CreateObject("Wrapped", e.Find("/HUD"));
            auto& rt = g.AddComponent<engine::RectTransform>();
            rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
            rt.anchoredPosition = {box.x, box.y};
            rt.sizeDelta = {box.w, box.h};
            g.AddComponent<engine::Image>().color = {0, 0, 0, 1};
            auto& t = g.AddComponent<engine::Text>();
            t.text = "Hold the line at the gate until the last of the trucks is gone";
            t.fontSize = 30;
            t.color = {1, 1, 1, 1};
            t.alignment = c.alignment;
        };
        Rgba pic = LastPicture(o);
        ASSERT_GT(pic.width, 0);
        // Each line's left and right ends, from the white of its letters on the black box.
        // Rows of letters a few blank rows apart (an i's dot over its stem) are one line.
        std::vector<std::pair<int, int>> lines;
        int blank = 100;
        for (int y = static_cast<int>(box.y + box.h) - 1; y >= static_cast<int>(box.y); --y) {
            int lo = 100000, hi = -1;
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x)
                if (At(pic, {static_cast<float>(x), static_cast<float>(y)}).r > 150) lo = std::min(lo, x), hi = std::max(hi, x);
            if (hi < 0) {
                ++blank;
                continue;
            }
            if (blank > 5) lines.push_back({lo, hi});
            lines.back() = {std::min(lines.back().first, lo), std::max(lines.back().second, hi)};
            blank = 0;
        }
        ASSERT_GE(lines.size(), 2u) << "the text wraps";
        const auto [firstLo, firstHi] = lines.front();
        const auto [lastLo, lastHi] = lines.back();
        ASSERT_GT(std::abs((firstHi - firstLo) - (lastHi - lastLo)), 30) << "lines of different lengths show the alignment";
        for (const auto& [lo, hi] : lines) {
            // A line keeps the space it broke at: it may stand off by half a space, or a space.
            if (c.column == 1) EXPECT_NEAR((lo + hi) / 2.0, box.x + box.w / 2, 8) << "a centred line: " << lo << ".." << hi;
            else EXPECT_NEAR(hi, box.x + box.w, 14) << "a line flush right: " << lo << ".." << hi;
        }
    }
}
