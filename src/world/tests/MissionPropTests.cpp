// Mission props and story characters on small scenes: who sets a zone off, the marker chain's end, the
// flashed message's overlapping visits, the typewriter's empty text, and a character's run.
#include <gtest/gtest.h>

#include "game/tests/GameDataFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/tests/MiniScene.h"
#include "world/CharactersMove.h"
#include "world/Texttyper.h"

using namespace engine;

namespace {

// Both the moves and the waits below are counted in frames of this length, so the timings can be
// worked out exactly: 60 frames make a second.
constexpr double kFrame = 1.0 / 60.0;

// A body to walk into the zones: a kinematic capsule, tagged as asked.
std::string Visitor(const std::string& tag) {
    // The capsule starts at z -20, clear of the zones around z 0, so nothing is set off before a
    // test moves it. The text ends without a comma and so has to come last in the object list.
    return R"({ "name": "Visitor", "tag": ")" + tag + R"(", "position": [0, 0, -20], "components": [
      { "type": "CapsuleCollider", "radius": 0.4, "height": 1.8 },
      { "type": "Rigidbody", "isKinematic": true, "useGravity": false } ] })";
}

// Small scenes written as JSON, with a visitor that is put into the zones by hand and time that
// passes only in counted frames.
struct MissionProps : game::testing::GameDataFixture {
    void Build(const std::string& objects) {
        NewEngine();
        engine->CreateScene("Props");
        minis::Build(*engine, R"({ "objects": [ )" + objects + " ] }");
        // One frame passes before a test looks at anything, so every count of frames in a test
        // starts after it.
        Frames(1);
    }
    GameObject* Find(const std::string& path) { return engine->Find(path); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    // Rounds to the nearest frame rather than cutting off, since a quotient such as 0.45 / kFrame
    // may land a hair under 27 and would then lose a frame.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
    // Moves the visitor to a point and lets a physics step see it there.
    void MoveVisitor(const Vec3& p) {
        // The visitor jumps and does not cross the space between, so it touches only the zone it
        // is put in. Each move costs two frames, which the timed tests have to count.
        Find("/Visitor")->transform().SetPosition(p);
        Frames(2);
    }
};

// Four zones stand 10 apart along x, each 2 wide, so a visitor of radius 0.4 at x 10 reaches only
// the gate, which spans 9 to 11. What a zone should switch on starts off, and the gate's marker
// starts on. The closing comma lets the visitor's text follow.
const char* kZones = R"(
  { "name": "Marker", "position": [0, 1, 0], "components": [
      { "type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2] }, { "type": "CheckPoints", "nextCheckpoints": "/Next" } ] },
  { "name": "Next", "active": false },
  { "name": "Gate", "position": [10, 1, 0], "components": [
      { "type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2] },
      { "type": "Animator", "enabled": false }, { "type": "GateOpen", "checkPoint": "/GateMarker" } ] },
  { "name": "GateMarker" },
  { "name": "Door", "position": [20, 1, 0], "components": [
      { "type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2] }, { "type": "Animator", "enabled": false }, { "type": "stairdoor" } ] },
  { "name": "Hint", "position": [30, 1, 0], "components": [
      { "type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2] }, { "type": "Showtext", "goback": "/Message" } ] },
  { "name": "Message", "active": false },)";

}  // namespace

TEST_F(MissionProps, OnlyThePlayerSetsTheZonesOff) {
    for (const char* tag : {"Untagged", "Flesh", "Player"}) {
        // A new scene for each tag, because the player's round leaves the zones used up.
        Build(std::string(kZones) + Visitor(tag));
        const bool player = std::string(tag) == "Player";
        for (float x : {0.0f, 10.0f, 20.0f, 30.0f}) MoveVisitor({x, 1, 0});
        // The marker is removed altogether, so it is no longer found; the message and the next
        // marker are only switched, and are still found either way.
        EXPECT_EQ(Find("/Marker") == nullptr, player) << tag;
        EXPECT_EQ(Find("/Next")->activeSelf(), player) << tag;
        // The opposite of the others: the gate switches its marker off, so it stays on for a
        // visitor who is not the player.
        EXPECT_EQ(Find("/GateMarker")->activeSelf(), !player) << tag;
        EXPECT_EQ(Find("/Gate")->GetComponent<Animator>()->enabled(), player) << tag;
        EXPECT_EQ(Find("/Door")->GetComponent<Animator>()->enabled(), player) << tag;
        EXPECT_EQ(Find("/Message")->activeSelf(), player) << tag;
    }
}

TEST_F(MissionProps, TheLastMarkerOfAChainOnlyRemovesItself) {
    // The marker names no next one. The inactive bystander shows that a missing link does not
    // switch on some other object.
    Build(R"({ "name": "Last", "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2] },
                                               { "type": "CheckPoints" } ] },
             { "name": "Other", "active": false }, )" + Visitor("Player"));
    MoveVisitor({0, 0, 0});
    EXPECT_EQ(Find("/Last"), nullptr);
    EXPECT_FALSE(Find("/Other")->activeSelf());
}

TEST_F(MissionProps, EachVisitToTheMessageStartsItsOwnWaitAndTheFirstHidesIt) {
    Build(std::string(kZones) + Visitor("Player"));
    MoveVisitor({30, 1, 0});
    EXPECT_TRUE(Find("/Message")->activeSelf());
    MoveVisitor({30, 1, -20});
    // The two moves before this took four frames, which are taken off here: 2 + 2 + 116 = 120
    // frames, so the second visit begins 2 s after the first.
    Seconds(2 - 4 * kFrame);
    MoveVisitor({30, 1, 0});  // the second visit, 2 s after the first
    // 120 + 2 + 54 = 176 frames since the first visit, about 2.93 s: just short of the first
    // wait's end.
    Seconds(0.9);
    EXPECT_TRUE(Find("/Message")->activeSelf());
    // Nine more frames make 185, about 3.08 s. A wait restarted by the second visit would keep the
    // message up until about 5 s.
    Seconds(0.15);
    EXPECT_FALSE(Find("/Message")->activeSelf());  // 3 s after the first visit
    // Goes past the end of the second wait too, which finds the message already hidden and must
    // leave it so.
    Seconds(2);
    EXPECT_FALSE(Find("/Message")->activeSelf());
}

TEST_F(MissionProps, AnEmptyTextShowsOnceAndTheTypingEndsOneDelayLater) {
    Build(R"({ "name": "Typed", "active": false, "components": [ { "type": "Text", "text": "old" },
                                              { "type": "Texttyper", "CompleteText": "", "delay": 0.5 } ] })");
    // Counted while the object is still inactive, so the typing shows up as exactly one routine
    // more, whatever else is running.
    const size_t before = engine->runningRoutineCount();
    Find("/Typed")->SetActive(true);
    Frames(1);
    EXPECT_EQ(Find("/Typed")->GetComponent<Text>()->text, "");
    EXPECT_EQ(engine->runningRoutineCount(), before + 1);
    // With the frame above this makes 28 frames, about 0.47 s, still inside the delay of 0.5 s;
    // the six frames of the next wait make 34, about 0.57 s, and pass it.
    Seconds(0.45);
    EXPECT_EQ(engine->runningRoutineCount(), before + 1);
    Seconds(0.1);
    EXPECT_EQ(engine->runningRoutineCount(), before);

    // Once only: switched off and on again, it does not type again.
    Find("/Typed")->GetComponent<Text>()->text = "kept";
    Find("/Typed")->SetActive(false);
    Find("/Typed")->SetActive(true);
    Frames(2);
    // Typing again would have put the empty text in place of this one.
    EXPECT_EQ(Find("/Typed")->GetComponent<Text>()->text, "kept");
}

TEST_F(MissionProps, ACharacterRunsToWhereItsTargetWasAndVanishesOnlyAtAFinishZone) {
    Build(R"(
      { "name": "Alarm", "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2] },
          { "type": "CharactersAnimation", "Characters": ["/Runner", "/Stayer"] } ] },
      { "name": "Runner", "position": [5, 0, 0], "components": [
          { "type": "CapsuleCollider", "isTrigger": true, "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0] },
          { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
          { "type": "NavMeshAgent", "speed": 10, "updateRotation": false }, { "type": "Animator" },
          { "type": "CharactersMove", "enabled": false, "target": "/RunnerTarget" } ] },
      { "name": "RunnerTarget", "position": [5, 0, 10] },
      { "name": "Exit", "tag": "finish", "position": [5, 1, 8], "components": [
          { "type": "BoxCollider", "isTrigger": true, "size": [2, 3, 1] } ] },
      { "name": "Stayer", "position": [-5, 0, 0], "components": [
          { "type": "CapsuleCollider", "isTrigger": true, "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0] },
          { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
          { "type": "NavMeshAgent", "speed": 10, "updateRotation": false }, { "type": "Animator" },
          { "type": "CharactersMove", "enabled": false, "target": "/StayerTarget" } ] },
      { "name": "StayerTarget", "position": [-15, 0, 0] },
      )" + Visitor("Player"));
    // Half a second without a visitor shows that the characters do not set off by themselves.
    Seconds(0.5);
    EXPECT_FALSE(Find("/Stayer")->GetComponent<Animator>()->GetBool("isRunning"));  // waiting

    MoveVisitor({0, 0, 0});
    Frames(1);
    auto* stayer = Find("/Stayer");
    EXPECT_TRUE(stayer->GetComponent<Animator>()->GetBool("isRunning"));
    // Faces its target at once (the agent turns nothing here) and keeps the destination of its start.
    EXPECT_NEAR(stayer->transform().forward().x, -1, 1e-3);
    // Moved only after the run has begun: a character that followed its target would end up away
    // from z 0.
    Find("/StayerTarget")->transform().SetPosition({-15, 0, 30});
    // Ten units at speed 10 take at least a second; the second one leaves room for speeding up.
    // The runner's exit spans z 7.5 to 8.5, so it is met before the target at z 10.
    Seconds(2);
    EXPECT_NEAR(stayer->transform().position().x, -15, 1e-3);
    EXPECT_NEAR(stayer->transform().position().z, 0, 1e-3);
    EXPECT_TRUE(stayer->activeSelf());  // no finish on its way: it stays, still running
    EXPECT_TRUE(stayer->GetComponent<Animator>()->GetBool("isRunning"));
    // The runner is switched off, not removed: it is still found by its path.
    EXPECT_FALSE(Find("/Runner")->activeSelf());  // through the exit: gone
}
