/*
 * Runs animators, walking agents and particle systems through fixed frames and compares where they
 * end up with positions, times and counts worked out by hand. Each test builds its own small
 * scene, moves time on with Run and looks at the components between runs. Several set the time
 * scale to 0 for a while: frames go on running, but clips, walks and particles must stand still.
 * Tolerances on values read in mid-motion leave room for about one frame of movement, while end
 * states are held tighter.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Animator.h"
#include "platform/EngineTypes.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/ui/tests/MiniScene.h"
#include "support/Services.h"

using namespace engine;

namespace {

// 50 frames to a second, so Run(1) is 50 frames.
constexpr double kFrame = 0.02;

struct MotionFixture : ::testing::Test {
    testsupport::BoundServices services;  // the test's own services, bound first and gone last
    Engine engine;
    void SetUp() override {
        platform::RegisterEngineTypes(engine::Registry::Get());
        // The time scale is set through a static call, not on the engine, so a test that stopped
        // early while paused could otherwise leave the next one frozen.
        Time::SetTimeScale(1);
    }
    void Run(double seconds) {
        // Rounded, not cut off: 0.3 / 0.02 may come out a hair under 15 in floating point, and
        // truncating would drop a frame. Seconds count unscaled frame time, so a paused run has as
        // many frames as any other.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) engine.Frame(kFrame);
    }
};

void ExpectNear(const Vec3& got, const Vec3& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace

// ---- animator -----------------------------------------------------------------------------------

TEST_F(MotionFixture, GateOpensOverItsDurationOnceItsAnimatorIsEnabledAndFreezesWhenPaused) {
    minis::Build(engine, R"({ "objects": [ { "name": "warehousegate", "children": [ { "name": "Leaf" } ],
      "components": [ { "type": "Animator", "enabled": false, "motion": "Move", "target": "/warehousegate/Leaf",
                        "from": [0, 0, 0], "to": [0, 4, 0], "duration": 2 } ] } ] })");
    GameObject& leaf = *engine.Find("/warehousegate/Leaf");
    auto& anim = *engine.Find("/warehousegate")->GetComponent<Animator>();
    Run(1);
    ExpectNear(leaf.transform().localPosition(), {0, 0, 0});  // disabled: the gate stays shut

    anim.SetEnabled(true);
    Run(1);
    // One of the clip's two seconds has passed, so the leaf is at half of 4. It rises 0.04 per
    // frame, which the tolerance of 0.05 just covers.
    ExpectNear(leaf.transform().localPosition(), {0, 2, 0}, 0.05f);  // halfway
    EXPECT_TRUE(anim.clipPlaying());

    Time::SetTimeScale(0);
    Run(1);
    ExpectNear(leaf.transform().localPosition(), {0, 2, 0}, 0.05f);
    Time::SetTimeScale(1);

    // One second of the clip is left after the pause; the other two show that the leaf holds its
    // end position.
    Run(3);
    ExpectNear(leaf.transform().localPosition(), {0, 4, 0});  // open, and it stays open
    EXPECT_TRUE(anim.clipFinished());
    EXPECT_FALSE(anim.clipPlaying());
}

TEST_F(MotionFixture, BoolParameterGatesTheClipAndTriggersRestartItOnce) {
    minis::Build(engine, R"({ "objects": [ { "name": "BossCharacter", "components": [
      { "type": "Animator", "motion": "Rotate", "from": [0, 0, 0], "to": [0, 90, 0], "duration": 1,
        "playWhen": "down", "bools": { "down": false } } ] },
      { "name": "CCtvCamera", "components": [
      { "type": "Animator", "motion": "Rotate", "from": [0, 0, 0], "to": [0, 40, 0], "duration": 0.5,
        "playOnTrigger": "Sweep" } ] } ] })");
    auto& boss = *engine.Find("/BossCharacter")->GetComponent<Animator>();
    Run(0.5);
    EXPECT_EQ(boss.clipTime(), 0);
    boss.SetBool("down", true);
    EXPECT_TRUE(boss.GetBool("down"));
    Run(0.5);
    // 25 frames of 0.02 s; the slack of 0.03 s allows for one frame more or less.
    EXPECT_NEAR(boss.clipTime(), 0.5f, 0.03f);
    boss.SetBool("down", false);
    Run(0.5);
    EXPECT_NEAR(boss.clipTime(), 0.5f, 0.03f);  // holds while the bool is false
    // Half of the 90-degree turn, kept while the bool is false. A frame turns it 1.8 degrees, so 3
    // allows for one frame.
    EXPECT_NEAR(boss.transform().localEulerAngles().y, 45, 3);

    auto& cctv = *engine.Find("/CCtvCamera")->GetComponent<Animator>();
    cctv.SetTrigger("Sweep");
    EXPECT_TRUE(cctv.IsTriggerSet("Sweep"));
    // One frame is enough for the clip to take the trigger it waits for.
    engine.Frame(kFrame);
    EXPECT_FALSE(cctv.IsTriggerSet("Sweep"));  // consumed by the clip
    // Twice the clip's half second, so it has ended. With its trigger used up it does not start
    // over, and the turn stays at 40.
    Run(1);
    EXPECT_TRUE(cctv.clipFinished());
    EXPECT_NEAR(cctv.transform().localEulerAngles().y, 40, 1e-2f);

    // A trigger nothing listens to stays set until reset.
    boss.SetTrigger("Throw");
    Run(0.1);
    EXPECT_TRUE(boss.IsTriggerSet("Throw"));
    // Consuming reports whether the trigger was set and clears it, so the second call finds
    // nothing.
    EXPECT_TRUE(boss.ConsumeTrigger("Throw"));
    EXPECT_FALSE(boss.ConsumeTrigger("Throw"));
}

// ---- navigation ---------------------------------------------------------------------------------

TEST_F(MotionFixture, AgentWalksStraightToItsDestinationAndStopsAtTheStoppingDistance) {
    minis::Build(engine, R"({ "objects": [ { "name": "Runner", "components": [
      { "type": "NavMeshAgent", "speed": 2, "stoppingDistance": 1 } ] } ] })");
    GameObject& runner = *engine.Find("/Runner");
    auto& agent = *runner.GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent.SetDestination({0, 0, 11}));
    // Measured to the destination itself; the stopping distance of 1 is not taken off.
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 11);

    Run(2);
    // Two seconds at speed 2. The tolerance is a little over the 0.04 the runner covers in a
    // frame.
    ExpectNear(runner.transform().position(), {0, 0, 4}, 0.05f);
    ExpectNear(agent.velocity(), {0, 0, 2});
    ExpectNear(runner.transform().forward(), {0, 0, 1});  // faces where it walks

    Time::SetTimeScale(0);
    Run(1);
    ExpectNear(runner.transform().position(), {0, 0, 4}, 0.05f);
    Time::SetTimeScale(1);

    // From z = 4 to the stopping point at 11 - 1 = 10 takes 3 s; the rest of the time would show
    // any creeping on.
    Run(10);
    ExpectNear(runner.transform().position(), {0, 0, 10});  // one unit short, never past it
    EXPECT_TRUE(agent.arrived());
    ExpectNear(agent.velocity(), {0, 0, 0});

    // Sideways now, on a stopped agent: it stands until released.
    agent.SetDestination({-6, 0, 10});
    // Set before a frame has run on the new destination, so the runner has had no chance to take a
    // step. The destination is kept while it is stopped: clearing the flag is enough to set it
    // walking.
    agent.isStopped = true;
    Run(1);
    ExpectNear(runner.transform().position(), {0, 0, 10});
    agent.isStopped = false;
    Run(5);
    // It stops one unit short again, at -6 + 1 = -5, after about 2.5 of the 5 seconds.
    ExpectNear(runner.transform().position(), {-5, 0, 10});
    ExpectNear(runner.transform().forward(), {-1, 0, 0});
}

TEST_F(MotionFixture, DisabledAgentRefusesADestination) {
    minis::Build(engine, R"({ "objects": [ { "name": "Runner", "components": [
      { "type": "NavMeshAgent", "enabled": false } ] } ] })");
    // Empties the captured log, so the message found below can only come from this test's refused
    // call.
    Log::ClearCapture();
    auto& agent = *engine.Find("/Runner")->GetComponent<NavMeshAgent>();
    EXPECT_FALSE(agent.SetDestination({0, 0, 5}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(Log::Contains("SetDestination can only be called on an active agent: /Runner"));
}

// ---- particles ----------------------------------------------------------------------------------

TEST_F(MotionFixture, ParticlesEmitAtTheirRateAndExpireAfterTheirLifetime) {
    minis::Build(engine, R"({ "objects": [ { "name": "Smoke", "position": [0, 3, 0], "components": [
      { "type": "ParticleSystem", "rateOverTime": 10, "startLifetime": 0.5 } ] } ] })");
    auto& smoke = *engine.Find("/Smoke")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(smoke.isPlaying());  // plays on awake
    Run(0.3);
    // 0.3 s at 10 per second, and none has reached its lifetime of 0.5 s yet.
    EXPECT_EQ(smoke.particleCount(), 3);
    Run(1);
    // Emission and expiry balance at 10 * 0.5 = 5.
    EXPECT_EQ(smoke.particleCount(), 5);  // steady: rate x lifetime
    for (const auto& p : smoke.particles()) EXPECT_LT(p.age, 0.5f);

    smoke.Stop();
    // 13 frames, or 0.26 s: about half a lifetime, so the youngest particles are still alive. The
    // second run brings it to 0.52 s, just past the 0.5 s that even the last one emitted can live.
    Run(0.26);
    EXPECT_GT(smoke.particleCount(), 0);  // the live ones run out their time
    Run(0.26);
    EXPECT_EQ(smoke.particleCount(), 0);
}

TEST_F(MotionFixture, EmitAddsABurstUpToTheCapAndPauseFreezesIt) {
    minis::Build(engine, R"({ "objects": [ { "name": "blockParticles", "children": [
      { "name": "Sparks", "components": [ { "type": "ParticleSystem", "playOnAwake": false, "rateOverTime": 12,
                                            "startLifetime": 1, "maxParticles": 20 } ] } ] } ] })");
    auto& sparks = *engine.Find("/blockParticles/Sparks")->GetComponent<ParticleSystem>();
    EXPECT_FALSE(sparks.isPlaying());
    // Emit takes a whole number while the rate is a float, hence the rounding: 12 particles from a
    // system that is not playing.
    sparks.Emit(static_cast<int>(std::nearbyint(sparks.rateOverTime)));
    EXPECT_EQ(sparks.particleCount(), 12);
    sparks.Emit(30);
    // 12 + 30 would be 42; the cap keeps 20 and the other 22 are dropped, not saved for later.
    EXPECT_EQ(sparks.particleCount(), 20);
    // A negative count must neither add particles nor take any away.
    sparks.Emit(-4);
    EXPECT_EQ(sparks.particleCount(), 20);

    Time::SetTimeScale(0);
    // Twice the lifetime of 1 s goes by on the frame clock, yet nothing expires, as age counts
    // game time.
    Run(2);
    EXPECT_EQ(sparks.particleCount(), 20);
    Time::SetTimeScale(1);
    // Just over one lifetime of game time. The system was never set playing, so nothing replaces
    // the burst and the count falls to zero.
    Run(1.1);
    EXPECT_EQ(sparks.particleCount(), 0);
}
