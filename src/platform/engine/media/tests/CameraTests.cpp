/*
 * Projects points through cameras built from small scenes and checks which camera counts as the
 * main one. The projection tests use views whose edges can be worked out by hand, then go the
 * other way, from screen back to world. The main-camera test changes tags, switches, components
 * and objects one after another and asks again after each change, so an answer kept from an
 * earlier ask would show up as a wrong name. The last tests move the camera's object and its
 * parent, and change the field of view chosen on Screen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/media/Camera.h"
#include "platform/EngineTypes.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/tests/MiniScene.h"

using namespace engine;

namespace {

// The screen is declared ahead of the engine, so it is there before the engine is built and
// outlasts it.
struct CameraFixture : ::testing::Test {
    minis::TestScreen screen;
    Engine engine;
    void SetUp() override { platform::RegisterEngineTypes(engine::Registry::Get()); }
};

// Compares axis by axis, so a failure names the axis that is off; what tells which case it came
// from.
void ExpectNear(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

}  // namespace

TEST_F(CameraFixture, ViewportProjectionOfPointsInFrontBehindAndBeside) {
    // Camera at (0, 1, 0) looking along +z; 90 degrees of view and a 2:1 picture, so at depth 10 the
    // view spans x in [-20, 20] and y in [-9, 11].
    minis::Build(engine, R"({ "objects": [ { "name": "Cam", "tag": "MainCamera", "position": [0, 1, 0],
      "components": [ { "type": "Camera", "fieldOfView": 90, "aspect": 2 } ] } ] })");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    struct Case {
        const char* what;
        Vec3 world;
        Vec3 viewport;
    };
    // Viewport x is 0.5 + x / (4 * depth) here, as half the view's width is 2 * depth. At x = 40
    // and depth 10 that is 0.5 + 1 = 1.5, outside the picture but not clamped. Behind the camera
    // the depth is negative and flips the side: 10 / -40 gives 0.25. At depth 0.5 the view is only
    // 1 wide to each side, so x = 10 lands at 5.5.
    const Case cases[] = {
        {"straight ahead", {0, 1, 10}, {0.5f, 0.5f, 10}},
        {"right edge", {20, 1, 10}, {1, 0.5f, 10}},
        {"top-left corner", {-20, 11, 10}, {0, 1, 10}},
        {"off to the right", {40, 1, 10}, {1.5f, 0.5f, 10}},
        {"behind, mirrored", {10, 1, -10}, {0.25f, 0.5f, -10}},
        {"beside, a little in front", {10, 1, 0.5f}, {5.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, c.what);

    // A point level with the camera gets a finite answer with z = 0.
    const Vec3 side = cam->WorldToViewportPoint({10, 1, 0});
    // Dividing by a depth of zero would give infinity or NaN here; only finiteness is asked for,
    // as no particular x or y is right for such a point.
    EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
    EXPECT_EQ(side.z, 0);

    // Turned to face +x (yaw 90): what was to the right is now straight ahead.
    cam->transform().SetEulerAngles({0, 90, 0});
    // The camera stands at (0, 1, 0), so a point at x = 7 on its level is 7 ahead once it faces
    // +x, and the one at x = -7 is 7 behind, with a negative z.
    ExpectNear(cam->WorldToViewportPoint({7, 1, 0}), {0.5f, 0.5f, 7}, "after turning");
    ExpectNear(cam->WorldToViewportPoint({-7, 1, 0}), {0.5f, 0.5f, -7}, "behind after turning");
}

TEST_F(CameraFixture, ScreenProjectionUsesTheCurrentScreenAndRoundTrips) {
    minis::Build(engine, R"({ "objects": [ { "name": "Cam", "tag": "MainCamera",
      "components": [ { "type": "Camera", "fieldOfView": 60 } ] } ] })");
    Camera& cam = *Camera::main();
    // The scene gives no aspect, so the camera takes the screen's: 1600 / 800 = 2. The size is set
    // after the camera was built, so the aspect must be read when asked for.
    Screen::SetSize(1600, 800);  // aspect follows the screen
    EXPECT_FLOAT_EQ(cam.effectiveAspect(), 2);
    // A point straight ahead falls on the middle pixel, half of 1600 by half of 800, and z keeps
    // its distance of 5.
    const Vec3 centre = cam.WorldToScreenPoint({0, 0, 5});
    ExpectNear(centre, {800, 400, 5}, "centre");
    const Vec3 p{1.5f, -0.7f, 4};
    const Vec3 s = cam.WorldToScreenPoint(p);
    // The z of the screen point carries the depth through both steps; without it a pixel would
    // stand for a whole line of world points.
    ExpectNear(cam.ViewportToWorldPoint(cam.ScreenToViewportPoint(s)), p, "back to the world");
    const CameraRay ray = cam.ScreenPointToRay(s);
    // The point on the ray closest to p. The dot product is a distance along the ray only if
    // direction has length 1, so this also fails when the ray is not normalised.
    const Vec3 along = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
    ExpectNear(along, p, "the ray through the pixel passes the point");
}

TEST_F(CameraFixture, MainCameraIsTheFirstLiveOneTaggedMainCamera) {
    minis::Build(engine, R"({ "objects": [
      { "name": "Untagged", "components": [ { "type": "Camera" } ] },
      { "name": "Off", "tag": "MainCamera", "components": [ { "type": "Camera", "enabled": false } ] },
      { "name": "Hidden", "tag": "MainCamera", "active": false, "components": [ { "type": "Camera" } ] },
      { "name": "Player", "tag": "MainCamera", "components": [ { "type": "Camera" } ] } ] })");
    ASSERT_NE(Camera::main(), nullptr);
    // The three objects listed before Player each miss one condition: the tag, an enabled camera,
    // or an active object.
    EXPECT_EQ(Camera::main()->gameObject().name(), "Player");
    engine.Find("/Player")->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    engine.Find("/Hidden")->SetActive(true);
    EXPECT_EQ(Camera::main()->gameObject().name(), "Hidden");

    // The answer is kept between asks; every change that could move it is seen at the next ask.
    GameObject& untagged = *engine.Find("/Untagged");
    GameObject& hidden = *engine.Find("/Hidden");
    // The steps build on each other: each starts from the scene the one before it left, so their
    // order matters and a new step belongs where its starting state fits.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* main;  // null: none
    };
    // At the start Hidden is the main camera, Player is inactive and the camera on Off is
    // disabled. Among several live tagged cameras the one earlier in the level wins, which is why
    // Untagged and then Off take over from Hidden.
    const Step steps[] = {
        {"an earlier camera gains the tag", [&] { untagged.tag = "MainCamera"; }, "Untagged"},
        {"that camera is disabled", [&] { untagged.GetComponent<Camera>()->SetEnabled(false); }, "Hidden"},
        {"and enabled again", [&] { untagged.GetComponent<Camera>()->SetEnabled(true); }, "Untagged"},
        {"it loses the tag", [&] { untagged.tag = "Untagged"; }, "Hidden"},
        {"the off one is switched on", [&] { engine.Find("/Off")->GetComponent<Camera>()->SetEnabled(true); }, "Off"},
        {"the off one is destroyed",
         [&] {
             // The check comes after a frame has run, so this step says nothing about the answer
             // between the destroy and that frame.
             engine.Destroy(engine.Find("/Off"));
             engine.Frame(0.02);
         },
         "Hidden"},
        {"the last one's camera goes", [&] { engine.Destroy(hidden.GetComponent<Camera>()); engine.Frame(0.02); }, nullptr},
        {"a new camera on a tagged object", [&] { hidden.AddComponent<Camera>(); }, "Hidden"},
        {"a new tagged object with one",
         [&] {
             // Hidden is switched off first, since its camera is live and tagged from the step
             // before and would compete with the new one.
             hidden.SetActive(false);
             GameObject& late = engine.CreateObject("Late");
             late.tag = "MainCamera";
             late.AddComponent<Camera>();
         },
         "Late"},
    };
    for (const Step& step : steps) {
        step.change();
        const Camera* main = Camera::main();
        if (!step.main) {
            EXPECT_EQ(main, nullptr) << step.what;
            continue;
        }
        ASSERT_NE(main, nullptr) << step.what;
        EXPECT_EQ(main->gameObject().name(), step.main) << step.what;
        // Asking twice with no change between must give the same camera, not merely one of the
        // same name.
        EXPECT_EQ(Camera::main(), main) << step.what << ", asked again";
    }
    {
        // The inner braces end this engine's life before the checks that follow, which expect the
        // first engine to be current again with its main camera unchanged.
        Engine other;  // the current engine while it lasts, with no camera of its own
        EXPECT_EQ(Camera::main(), nullptr) << "another engine";
    }
    ASSERT_NE(Camera::main(), nullptr) << "back to the first engine";
    EXPECT_EQ(Camera::main()->gameObject().name(), "Late") << "back to the first engine";
}

// A camera's own view of where it is follows its object, a parent's moves included.
TEST_F(CameraFixture, TheViewFollowsTheCamerasObjectAndItsParent) {
    minis::Build(engine, R"({ "objects": [ { "name": "Rig", "children": [ { "name": "Cam", "tag": "MainCamera",
      "position": [0, 1, 0], "components": [ { "type": "Camera", "fieldOfView": 90, "aspect": 1 } ] } ] } ] })");
    Camera& cam = *Camera::main();
    GameObject& rig = *engine.Find("/Rig");
    // Compares the camera's view with its transform as it stands now, so the steps below need no
    // expected numbers. Position and forward must match exactly; the point 5 ahead must also land
    // mid-picture at depth 5, which shows that projection uses the same up-to-date view.
    const auto expectView = [&](const char* what) {
        EXPECT_EQ(cam.viewPosition(), cam.transform().position()) << what;
        EXPECT_EQ(cam.viewForward(), cam.transform().forward()) << what;
        const Vec3 ahead = cam.transform().position() + cam.transform().forward() * 5.0f;
        ExpectNear(cam.WorldToViewportPoint(ahead), {0.5f, 0.5f, 5}, what);
    };
    expectView("at the start");
    rig.transform().SetPosition({3, 0, -2});
    expectView("the rig moved");
    rig.transform().SetEulerAngles({0, 90, 0});
    rig.transform().SetPosition({-1, 0, 4});  // twice before anyone asks
    expectView("the rig turned and moved");
    cam.transform().SetLocalEulerAngles({20, 0, 0});
    expectView("the camera pitched");
    cam.gameObject().SetParent(nullptr, false);
    expectView("the camera left the rig");
}

// The player's field of view widens every camera by the same proportion: the game's own 60 degrees
// shows as the chosen angle, a zoomed 30 keeps its proportion to it, and projection follows the picture.
TEST_F(CameraFixture, ThePlayersFieldOfViewWidensEveryCameraAlike) {
    minis::Build(engine, R"({ "objects": [ { "name": "Cam", "tag": "MainCamera",
      "components": [ { "type": "Camera", "fieldOfView": 60, "aspect": 1 } ] } ] })");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->shownFieldOfView(), 60, 1e-3) << "none chosen: as the scene says";
    // Half of 60 degrees is 30, so at depth 10 the view reaches tan(30) * 10 = 5.77 to the side.
    // With an aspect of 1 the width equals the height, and this point sits right on the edge.
    const Vec3 edgeAt60{std::tan(glm::radians(30.0f)) * 10, 0, 10};
    ExpectNear(cam->WorldToViewportPoint(edgeAt60), {1, 0.5f, 10}, "the edge of a 60-degree view");
    Screen::SetFieldOfView(90);
    EXPECT_NEAR(cam->shownFieldOfView(), 90, 1e-3);
    // At 90 degrees the half-width at depth 10 is tan(45) * 10 = 10, though fieldOfView itself is
    // still 60.
    ExpectNear(cam->WorldToViewportPoint({10, 0, 10}), {1, 0.5f, 10}, "the edge of the widened view");
    cam->fieldOfView = 30;  // a sight zoomed to half the angle's tangent ratio keeps it
    // The widening scales the tangent of the half angle, not the angle: 0.268 * 1 / 0.577 = 0.464,
    // whose arctangent doubled is about 49.8 degrees. Scaling the angle itself would give 45.
    const float want = glm::degrees(2 * std::atan(std::tan(glm::radians(15.0f)) * std::tan(glm::radians(45.0f)) /
                                                  std::tan(glm::radians(30.0f))));
    EXPECT_NEAR(cam->shownFieldOfView(), want, 1e-3);
    Screen::Reset();
    EXPECT_NEAR(cam->shownFieldOfView(), 30, 1e-3) << "a reset screen shows the scene's angle";
}
