#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UiEvents.h"
#include "platform/engine/ui/tests/MiniScene.h"

using namespace engine;

namespace {

// The receiving end of a click list, as a screen controller would be.
struct ClickCounter : Component {
    int hits = 0;
    int lastArg = -1;
    void Hit() { ++hits; }
    void Pick(int n) { lastArg = n; }
};

void RegisterTestTypes() {
    platform::RegisterEngineTypes(engine::Registry::Get());
    Registry::Get()
        .Add<ClickCounter>("ClickCounter")
        .Handler("Hit", &ClickCounter::Hit)
        .Handler("Pick", &ClickCounter::Pick);
}

// A canvas with a controller, a panel holding a play button, and a level button passing an argument.
constexpr const char* kMenu = R"({ "objects": [
  { "name": "Controller", "components": [ { "type": "ClickCounter" } ] },
  { "name": "Menu", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "children": [
      { "name": "PlayButton", "rect": { "sizeDelta": [200, 80] },
        "components": [ { "type": "Image" },
                        { "type": "Button", "onClick": [ { "target": "/Controller#ClickCounter", "method": "Hit" } ] } ] } ] },
    { "name": "LevelCounter3", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                         "sizeDelta": [100, 100] },
      "components": [ { "type": "Image" },
                      { "type": "Button", "onClick": [ { "target": "/Controller", "method": "Pick", "arg": 3 } ] } ] } ] } ] })";

struct ButtonFixture : ::testing::Test {
    minis::TestScreen screen;
    Engine engine;
    ClickCounter* counter = nullptr;
    void SetUp() override {
        RegisterTestTypes();
        minis::Build(engine, kMenu);
        counter = engine.Find("/Controller")->GetComponent<ClickCounter>();
    }
    Button& Play() { return *engine.Find("/Menu/Panel/PlayButton")->GetComponent<Button>(); }
};

}  // namespace

TEST_F(ButtonFixture, ClickReachesTheListOnlyWhenActiveEnabledAndInteractable) {
    struct Case {
        const char* what;
        bool panelActive, buttonEnabled, interactable, runs;
    };
    const Case cases[] = {
        {"live button", true, true, true, true},
        {"inside an inactive panel", false, true, true, false},
        {"component disabled", true, false, true, false},
        {"not interactable", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Find("/Menu/Panel")->SetActive(c.panelActive);
        Play().SetEnabled(c.buttonEnabled);
        Play().interactable = c.interactable;
        const int before = counter->hits;
        EXPECT_EQ(Play().Click(), c.runs);
        EXPECT_EQ(counter->hits - before, c.runs ? 1 : 0);
    }
}

TEST_F(ButtonFixture, ClickPassesTheButtonsArgument) {
    auto* level = engine.Find("/Menu/LevelCounter3")->GetComponent<Button>();
    ASSERT_TRUE(level->Click());
    EXPECT_EQ(counter->lastArg, 3);
}

TEST_F(ButtonFixture, PressOnScreenFindsTheTopmostButtonAndClicksNextFrame) {
    // The play button is centred on the 1280 x 720 screen; the level button sits in the bottom-left.
    EXPECT_EQ(UiEvents::ButtonAt({640, 360}), &Play());
    EXPECT_EQ(UiEvents::ButtonAt({50, 50}), engine.Find("/Menu/LevelCounter3")->GetComponent<Button>());
    EXPECT_EQ(UiEvents::ButtonAt({300, 600}), nullptr);  // empty screen

    ASSERT_EQ(UiEvents::ClickAt({640, 360}), &Play());
    EXPECT_EQ(counter->hits, 0);  // queued for the input step
    engine.Frame(1.0 / 60);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(ButtonFixture, HitTestSkipsHiddenButtonsAndIsShieldedByWhatLiesOnTop) {
    const Vec2 centre{640, 360};
    Play().interactable = false;
    EXPECT_EQ(UiEvents::ButtonAt(centre), nullptr);
    Play().interactable = true;

    engine.Find("/Menu/Panel")->SetActive(false);
    EXPECT_EQ(UiEvents::ButtonAt(centre), nullptr);
    engine.Find("/Menu/Panel")->SetActive(true);

    // A full-screen popup image drawn later covers the button.
    GameObject& popup = engine.CreateObject("Popup", engine.Find("/Menu"));
    popup.AddComponent<Image>();
    EXPECT_EQ(UiEvents::ButtonAt(centre), nullptr);
    // ... unless it lets clicks through.
    popup.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(UiEvents::ButtonAt(centre), &Play());

    // A bare button with a rectangle is a hot spot of its own, drawn or not.
    GameObject& spot = engine.CreateObject("Spot", engine.Find("/Menu"));
    spot.AddComponent<RectTransform>().sizeDelta = {10, 10};
    spot.AddComponent<Button>();
    popup.GetComponent<Image>()->raycastTarget = true;
    EXPECT_EQ(UiEvents::ButtonAt(centre), spot.GetComponent<Button>());
    EXPECT_EQ(UiEvents::ButtonAt({640, 380}), nullptr);  // outside the spot, on the popup
    engine.Destroy(&spot);
    engine.Frame(1.0 / 60);

    // A canvas sorted above wins over one sorted below, whatever the scene order.
    popup.GetComponent<Image>()->raycastTarget = true;
    popup.SetParent(nullptr);
    auto& overlay = engine.CreateObject("Overlay");
    overlay.AddComponent<Canvas>().sortingOrder = -1;
    popup.SetParent(&overlay, false);
    EXPECT_EQ(UiEvents::ButtonAt(centre), &Play());
}

// A canvas that names a click sound gives every live button below it a click, heard flat; a press on
// a button that cannot be clicked makes no sound.
TEST_F(ButtonFixture, ButtonsClickWithTheirCanvasSound) {
    AudioJournal::Clear();
    ASSERT_TRUE(Play().Click());
    EXPECT_TRUE(AudioJournal::All().empty()) << "a canvas without a click sound: silent buttons";
    engine.Find("/Menu")->GetComponent<Canvas>()->clickSound = Asset{"clip:ui_click"};
    ASSERT_TRUE(Play().Click());
    const auto clicks = AudioJournal::PlaysOf("clip:ui_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].spatialBlend, 0.0f);
    EXPECT_FLOAT_EQ(clicks[0].volume, 0.8f);
    Play().interactable = false;
    EXPECT_FALSE(Play().Click());
    EXPECT_EQ(AudioJournal::PlaysOf("clip:ui_click").size(), 1u);
}

// A panel that takes the screen hides the canvases sorted below it (the level's mission text and
// marker) from the picture and from clicks while it shows; the HUD it sits in stays, under it.
TEST(CoveringPanel, HidesTheCanvasesBelowItButTheOneItSitsIn) {
    minis::TestScreen screen;
    Engine engine;
    RegisterTestTypes();
    minis::Build(engine, R"({ "objects": [
      { "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Health", "rect": { "sizeDelta": [100, 20] }, "components": [ { "type": "Image" } ] },
        { "name": "Pause", "active": false, "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
          "components": [ { "type": "Canvas", "overrideSorting": true, "sortingOrder": 10, "coversBelow": true },
                          { "type": "Image", "raycastTarget": false } ] } ] },
      { "name": "Mission", "components": [ { "type": "Canvas", "sortingOrder": 1 } ], "children": [
        { "name": "MissionText", "rect": { "sizeDelta": [300, 40] },
          "components": [ { "type": "Image" }, { "type": "Button" } ] } ] },
      { "name": "Popup", "components": [ { "type": "Canvas", "sortingOrder": 20 } ], "children": [
        { "name": "Card", "rect": { "sizeDelta": [50, 50] }, "components": [ { "type": "Image" } ] } ] } ] })");
    auto drawn = [&] {
        std::vector<std::string> names;
        for (const UiElement& e : UiEvents::DrawList()) names.push_back(e.object->name());
        return names;
    };
    Button* mission = engine.Find("/Mission/MissionText")->GetComponent<Button>();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Health", "MissionText", "Card"}));
    EXPECT_EQ(UiEvents::ButtonAt({640, 360 + 30}), nullptr);
    EXPECT_EQ(UiEvents::ButtonAt({640 + 120, 360}), mission);

    engine.Find("/HUD/Pause")->SetActive(true);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Health", "Pause", "Card"})) << "the mission text is left out; the popup above stays";
    EXPECT_EQ(UiEvents::ButtonAt({640 + 120, 360}), nullptr) << "and takes no click through the panel";

    engine.Find("/HUD/Pause")->SetActive(false);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Health", "MissionText", "Card"}));
}
