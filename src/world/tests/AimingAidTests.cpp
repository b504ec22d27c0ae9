// The aiming aids on small scenes: the ray test's 20-unit edge, the gun turn's direction, and an aid left
// without its objects.
#include <gtest/gtest.h>

#include "game/tests/GameDataFixture.h"
#include "level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/tests/MiniScene.h"
#include "platform/touch/TouchInput.h"
#include "world/GunRotation.h"

using namespace engine;

namespace {

// One frame at 60 a second, so every test steps time by the same amount.
constexpr double kFrame = 1.0 / 60.0;

// Shared helpers for the tests below. Each test calls NewEngine and builds its scene before using
// them, as both work on the current engine.
struct AimingAids : game::testing::GameDataFixture {
    // The path must exist in the scene, because the result of the lookup is dereferenced
    // unchecked.
    GameObject& Obj(const std::string& path) { return *engine->Find(path); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
};

}  // namespace

// The eye looks down +z from the origin; the target's object sits `distance` units ahead. The
// distance is measured from the aid's own object, which stands at the eye.
TEST_F(AimingAids, RaycastRevealsTheControlsUpTo20UnitsAndOnlyHidesTheEffectBeyond) {
    struct Case {
        float distance;
        bool controls;
        bool particle;
    };
    // 20.0 sits on the edge and still counts as near. At 20.5 the box, 1 unit deep, has its near
    // face at 20, so that case also shows that the distance runs to the object's position and not
    // to the point hit.
    for (const Case& c : {Case{19.5f, true, true}, Case{20.0f, true, true}, Case{20.5f, false, false}}) {
        // A fresh engine for each case: Raycast never hides the controls, so those shown at 19.5
        // would still be on at 20.5.
        NewEngine();
        engine->CreateScene("Aim");
        const std::string z = std::to_string(c.distance);
        // The controls start hidden and the effect starts shown, so the near cases must switch the
        // controls on and the far case must switch the effect off.
        minis::Build(*engine, R"({ "objects": [
          { "name": "GameController", "components": [ { "type": "GameController",
              "joystick": "/joystick", "RunButt": "/RunButt" } ] },
          { "name": "joystick", "active": false }, { "name": "RunButt", "active": false },
          { "name": "Eye", "components": [ { "type": "Raycast", "MainObect": "/Eye", "Particle": "/Particle" } ] },
          { "name": "Particle", "active": true },
          { "name": "Mast", "tag": "hitobject", "position": [0, 0, )" + z + R"(],
            "components": [ { "type": "BoxCollider", "size": [1, 4, 1] } ] } ] })");
        Frames(2);
        EXPECT_EQ(Obj("/joystick").activeSelf(), c.controls) << c.distance;
        EXPECT_EQ(Obj("/RunButt").activeSelf(), c.controls) << c.distance;
        EXPECT_EQ(Obj("/Particle").activeSelf(), c.particle) << c.distance;
    }
}

// The crate stands 5 units ahead, well within reach, so the missing tag is the only thing that
// keeps the controls hidden.
TEST_F(AimingAids, RaycastIgnoresTargetsWithoutTheTagAndLeavesTheEffectAsItWas) {
    NewEngine();
    engine->CreateScene("Aim");
    minis::Build(*engine, R"({ "objects": [
      { "name": "GameController", "components": [ { "type": "GameController", "joystick": "/joystick", "RunButt": "/RunButt" } ] },
      { "name": "joystick", "active": false }, { "name": "RunButt", "active": false },
      { "name": "Eye", "components": [ { "type": "Raycast", "MainObect": "/Eye", "Particle": "/Particle" } ] },
      { "name": "Particle", "active": true },
      { "name": "Crate", "position": [0, 0, 5], "components": [ { "type": "BoxCollider", "size": [1, 1, 1] } ] } ] })");
    Frames(2);
    EXPECT_FALSE(Obj("/joystick").activeSelf());
    // Still on, as it started: an untagged hit returns before the branch that hides the effect.
    EXPECT_TRUE(Obj("/Particle").activeSelf());
}

TEST_F(AimingAids, GunRotationTurnsAgainstTheLookAxisAboutItsOwnUp) {
    NewEngine();
    engine->CreateScene("Aim");
    minis::Build(*engine, R"({ "objects": [ { "name": "Gun", "rotation": [0, 30, 0], "components": [ { "type": "GunRotation" } ] } ] })");
    // The touch input is static and not part of the engine, so it is cleared before the frames
    // that expect no look.
    touch::TouchInput::Reset();
    Frames(3);
    EXPECT_NEAR(Obj("/Gun").transform().eulerAngles().y, 30, 1e-3);  // no look, no turn

    touch::TouchInput::SetAxis("Mouse X", 2);
    Frames(5);
    // Five frames with the axis at 2 take off 2 degrees each: 30 - 10 = 20.
    EXPECT_NEAR(Obj("/Gun").transform().eulerAngles().y, 20, 1e-3);
    EXPECT_FLOAT_EQ(Obj("/Gun").GetComponent<game::GunRotation>()->Yspeed, 2);
    // Leaves no look axis set for the tests that follow.
    touch::TouchInput::Reset();
}

// An aid the scene left half-assigned says so once, whatever the number of frames, and does nothing.
TEST_F(AimingAids, AnAidWithoutItsObjectsSaysSoOnceAndDoesNothing) {
    NewEngine();
    engine->CreateScene("Aim");
    minis::Build(*engine, R"({ "objects": [
      { "name": "Eye", "components": [ { "type": "Raycast", "Particle": "/Particle" } ] },
      { "name": "Particle", "active": true },
      { "name": "Finder", "components": [ { "type": "ObjectFinder", "FinderObject": "/Particle",
                                            "distancetext": "/Readout#Text" } ] },
      { "name": "Readout", "components": [ { "type": "Text", "text": "old" } ] } ] })");
    // Drops lines logged while the scene was built, so the counts below cover only these frames.
    Log::ClearCapture();
    // Five updates, so an aid that complained on every frame would be counted five times.
    Frames(5);
    // The finder has its FinderObject, so its checks get as far as the missing Player and stop
    // there.
    const std::vector<std::string> expected = {
        "Raycast on '/Eye': 'MainObect' is not assigned; nothing is looked at",
        "ObjectFinder on '/Finder': 'Player' is not assigned; no distance is shown"};
    for (const std::string& line : expected) {
        int seen = 0;
        // Each comparison adds 1 for an exact match of the whole line and 0 otherwise.
        for (const LogLine& l : Log::Captured()) seen += l.text == line;
        EXPECT_EQ(seen, 1) << line;
    }
    EXPECT_TRUE(Obj("/Particle").activeSelf());
    // The old text is not even cleared, because the finder returns before it writes to the widget.
    EXPECT_EQ(Obj("/Readout").GetComponent<Text>()->text, "old");
}
