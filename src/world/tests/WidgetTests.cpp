// The HUD widgets on small scenes: the grenade counter, the enemy markers, the objective arrow, the
// spinners and the scrolling texture.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/Keys.h"
#include "game/tests/GameDataFixture.h"
#include "platform/engine/media/MeshRenderer.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Text.h"
#include "platform/kit/NpcHealth.h"
#include "world/GrenadCounter.h"
#include "world/LetsMap.h"
#include "world/PlayerArrow.h"

using namespace engine;
using namespace game;
using store::Prefs;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Scenes loaded by name through the engine's own loading, from JSON that each test supplies.
struct WidgetTest : game::testing::GameDataFixture {
    // Returns nothing because a fatal gtest assertion can only stand in a void function.
    void Boot(const std::string& objects) {
        // Stored before the engine is made, since the scene's builder reads it from the fixture
        // when the load runs, not when the builder is handed over.
        text = R"({ "scene": "Widgets", "objects": [ )" + objects + " ] }";
        NewEngine([this](Scene& s) {
            loader->LoadText(s, text, "widget test scene");
            return true;
        });
        engine->SetBuildList({"Widgets"});
        ASSERT_TRUE(engine->LoadSceneNow("Widgets"));
        engine->Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    // A wrong path throws and fails the test with the path in the message, instead of ending in a
    // null dereference. To check that an object is gone, ask the engine's Find, which gives null.
    GameObject& Object(const std::string& path) {
        GameObject* g = engine->Find(path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }
    std::string text;
};

// A reference such as "/Grenade#WeaponUnit" names an object's path and then the component on it.
// The unit's maxAmmo of 10 is the second number in the label.
const char* kCounterScene = R"(
    { "name": "Grenade", "components": [ { "type": "WeaponUnit", "maxAmmo": 10 } ] },
    { "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "grenadebutton" }, { "name": "grenadebutton2" },
        { "name": "Counter", "components": [ { "type": "Text" },
            { "type": "GrenadCounter", "GrenadeAmmo": "/HUD/Counter#Text", "WB": "/Grenade#WeaponUnit",
              "grenadebutton": "/HUD/grenadebutton", "grenadebutton2": "/HUD/grenadebutton2" } ] } ] })";

}  // namespace

TEST_F(WidgetTest, GrenadeCounterShowsTheStockAndSwapsTheButton) {
    struct Row {
        int stored;
        const char* atStart;
        const char* afterThrowText;
        bool button;
    };
    // The text after a throw is the stored count less one, even at 0, where it reads -1. The
    // button depends on the stored count being above zero, so a last grenade still shows it.
    const Row rows[] = {
        {5, "5 / 10", "4 / 10", true},
        {1, "1 / 10", "0 / 10", true},
        {0, "0 / 10", "-1 / 10", false},
        // The bottom of the stored range still reads one less, without wrapping round.
        {INT_MIN, "-2147483648 / 10", "-2147483649 / 10", false},
    };
    for (const Row& row : rows) {
        // Stored before the boot, because the label is filled in from it then.
        Prefs::SetInt(keys::Grenade, row.stored);
        Boot(kCounterScene);
        auto& counter = *Object("/HUD/Counter").GetComponent<GrenadCounter>();
        const Text& label = *Object("/HUD/Counter").GetComponent<Text>();
        // Each row boots a new counter, and the shared instance has to be that one, not the
        // counter of the row before.
        EXPECT_EQ(GrenadCounter::instance.get(), &counter);
        EXPECT_EQ(label.text, row.atStart);
        // Exactly one of the two buttons shows at a time.
        EXPECT_EQ(Object("/HUD/grenadebutton").activeSelf(), row.button) << row.stored;
        EXPECT_EQ(Object("/HUD/grenadebutton2").activeSelf(), !row.button) << row.stored;
        counter.UpdateAmmoUI();
        EXPECT_EQ(label.text, row.afterThrowText);
    }

    // Grenades granted mid-level show on the button at once; the text waits for the next throw.
    Prefs::SetInt(keys::Grenade, 0);
    Boot(kCounterScene);
    Prefs::SetInt(keys::Grenade, 2);
    // One frame is enough for the buttons, which follow the stored count without a call to
    // UpdateAmmoUI; the label changes only with that call.
    Frames(1);
    EXPECT_TRUE(Object("/HUD/grenadebutton").activeSelf());
    EXPECT_FALSE(Object("/HUD/grenadebutton2").activeSelf());
    EXPECT_EQ(Object("/HUD/Counter").GetComponent<Text>()->text, "0 / 10");
}

TEST_F(WidgetTest, EnemyMarkerShowsOnlyInFrontOfTheCameraAndWhileAlive) {
    Boot(R"(
        { "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
        { "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "MiniMapCanvas", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ] },
        { "name": "Ahead", "position": [0, 0, 10], "components": [
            { "type": "NpcHealth", "hitPoints": 100 }, { "type": "LetsMap", "PositionOffset": [0, 2, 0] } ] },
        { "name": "Behind", "position": [0, 0, -10], "components": [
            { "type": "NpcHealth", "hitPoints": 100 }, { "type": "LetsMap" } ] },
        { "prefab": "marked_soldier", "name": "Soldier", "position": [4, 0, 12] })");
    Frames(1);
    GameObject& canvas = Object("/HUD/MiniMapCanvas");
    // Ahead, Behind and the soldier from the prefab each have a marker, including the one behind
    // the camera: its marker is made but not shown.
    ASSERT_EQ(canvas.childCount(), 3u);  // one marker per enemy
    EXPECT_TRUE(Object("/Soldier").GetComponent<LetsMap>()->ArrowPointer->activeSelf());
    auto* ahead = Object("/Ahead").GetComponent<LetsMap>();
    auto* behind = Object("/Behind").GetComponent<LetsMap>();
    // Fatal, because the checks below follow both pointers.
    ASSERT_TRUE(ahead->ArrowPointer && behind->ArrowPointer);
    EXPECT_EQ(ahead->ArrowPointer->parent(), &canvas);
    EXPECT_TRUE(ahead->ArrowPointer->activeSelf());
    EXPECT_FALSE(behind->ArrowPointer->activeSelf());

    // The marker sits over the marked point: mid-screen across, above the middle.
    const Vec2 at = ahead->ArrowPointer->GetComponent<RectTransform>()->ScreenPosition();
    // The enemy stands at x 0, straight before the camera, so half a pixel of tolerance will do.
    // Its offset of 2 units up lifts the point above the camera's axis, and screen y grows
    // upwards.
    EXPECT_NEAR(at.x, Screen::size().x * 0.5f, 0.5f);
    EXPECT_GT(at.y, Screen::size().y * 0.5f);

    // Dead in plain view: no marker.
    Object("/Ahead").GetComponent<kit::NpcHealth>()->hitPoints = 0;
    Frames(1);
    EXPECT_FALSE(ahead->ArrowPointer->activeSelf());

    // An enemy put away takes its marker with it.
    Object("/Ahead").GetComponent<kit::NpcHealth>()->hitPoints = 50;
    Frames(1);
    EXPECT_TRUE(ahead->ArrowPointer->activeSelf());
    Object("/Ahead").SetActive(false);
    // No frame runs in between: the marker goes at the moment its enemy is switched off, as an
    // inactive enemy would get no later update to hide it.
    EXPECT_FALSE(ahead->ArrowPointer->activeSelf());
}

TEST_F(WidgetTest, ObjectiveArrowPointsAtTheTargetAndReadsTheDistance) {
    Boot(R"(
        { "name": "Player", "position": [0, 1, 0] },
        { "name": "Target", "position": [0, 1, 12.5] },
        { "name": "HUD", "components": [ { "type": "Canvas" },
            { "type": "PlayerArrow", "Arrow": "/HUD/Arrow", "Player": "/Player", "Target": "/Target",
              "Distance": "/HUD/Distance#Text" } ],
          "children": [ { "name": "Arrow" }, { "name": "Distance", "components": [ { "type": "Text" } ] } ] })");
    auto& arrow = *Object("/HUD").GetComponent<PlayerArrow>();
    const Transform& pointer = Object("/HUD/Arrow").transform();
    const Text& distance = *Object("/HUD/Distance").GetComponent<Text>();
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared: it is 1 when the two agree, whichever sign they have.
    auto expectAngles = [&](Vec3 degrees, const char* what) {
        const Quat want = EulerDegrees(degrees);
        EXPECT_NEAR(std::abs(glm::dot(pointer.localRotation(), want)), 1.0f, 1e-5f) << what;
    };

    Frames(1);
    // The z angle is 180 plus the target's bearing from the player's facing: 0 ahead gives 180, 90
    // to the right gives 270, and 90 to the left gives 90.
    expectAngles({0, 180, 180}, "straight ahead");
    EXPECT_EQ(distance.text, "13m");  // 12.5 rounds away from zero

    Object("/Target").transform().SetPosition({7, 1, 0});
    Frames(1);
    expectAngles({0, 180, 270}, "to the right");
    EXPECT_EQ(distance.text, "7m");

    // The player turning right puts a target ahead of the old facing to the left.
    Object("/Target").transform().SetPosition({0, 1, 7});
    // Facing along +x now, the player has a target on +z at a bearing of -90, so the arrow must
    // use the player's turn as well as the two positions.
    Object("/Player").transform().SetEulerAngles({0, 90, 0});
    Frames(1);
    expectAngles({0, 180, 90}, "to the left after turning");

    // The component sits on the HUD and not on the arrow it hides, so it keeps running and can
    // bring both objects back once there is a target again.
    arrow.Target = nullptr;
    Frames(1);
    EXPECT_FALSE(Object("/HUD/Arrow").activeSelf());
    EXPECT_FALSE(Object("/HUD/Distance").activeSelf());
    arrow.Target = &Object("/Target");
    Frames(1);
    EXPECT_TRUE(Object("/HUD/Arrow").activeSelf());
    EXPECT_TRUE(Object("/HUD/Distance").activeSelf());
}

TEST_F(WidgetTest, SpinnersTurnPerFrameAndTheScrollerFollowsGameTime) {
    Boot(R"(
        { "name": "Spinner", "components": [ { "type": "SpriteRotator", "ySpeed": 10 } ] },
        { "name": "Dish", "components": [ { "type": "ObjectRotator", "rotSpeed": 5, "backrotator": "/Back" } ] },
        { "name": "Back" },
        { "name": "Belt", "components": [ { "type": "MeshRenderer" },
            { "type": "ScrollNew", "ScrollX": 0.5, "ScrollY": 0, "AnimateMat": "material:conveyor" } ] })");
    // The boot frame turned each once; three more frames, at any frame rate, make four steps.
    engine->Frame(0.5);
    // The frame lengths differ widely on purpose: a turn scaled by time would come nowhere near
    // four equal steps.
    engine->Frame(0.001);
    engine->Frame(kFrame);
    // The limit allows about half a degree, far less than the smallest step here, 5 degrees, so a
    // frame too many or too few is noticed.
    auto near = [](const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; };
    // Four steps of 10 degrees make 40. The dish turns 5 a step the negative way about z, and its
    // back part 8 a step about x.
    EXPECT_TRUE(near(Object("/Spinner").transform().localRotation(), EulerDegrees({0, 40, 0})));
    EXPECT_TRUE(near(Object("/Dish").transform().localRotation(), EulerDegrees({0, 0, -20})));
    EXPECT_TRUE(near(Object("/Back").transform().localRotation(), EulerDegrees({32, 0, 0})));

    // The scroller: 0.5 units a second across, from the game's start.
    Boot(R"({ "name": "Belt", "components": [ { "type": "MeshRenderer" },
        { "type": "ScrollNew", "ScrollX": 0.5, "ScrollY": 0, "AnimateMat": "material:conveyor" } ] })");
    while (Time::time() < 2 - 1e-9) engine->Frame(kFrame);
    const MaterialState& belt = Materials::Get("material:conveyor");
    // 2 s at 0.5 a second give 1.0, which is not wrapped back to 0. A single frame moves the
    // offset by about 0.008, so the tolerance covers one frame of difference.
    EXPECT_NEAR(belt.mainTextureOffset.x, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(belt.mainTextureOffset.y, 0);
    EXPECT_EQ(Object("/Belt").GetComponent<MeshRenderer>()->material.name, "material:conveyor");
    const float before = belt.mainTextureOffset.x;
    Time::SetTimeScale(0);
    // Thirty frames of real time would move the offset by 0.25; with game time stopped it has to
    // stay where it is.
    Frames(30);
    EXPECT_FLOAT_EQ(belt.mainTextureOffset.x, before);
    // The scale is set through a static call and not on this scene, so it is put back before the
    // test ends.
    Time::SetTimeScale(1);
}
