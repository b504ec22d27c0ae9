/*
 * Drives coroutines on a component with fixed frames of a sixtieth of a second and checks when
 * they advance, wait and stop. The tests build an Engine, start a Waiter routine and step frames,
 * mostly through RunReal. The routines record their progress in stage, so the number a test reads
 * shows how far the body got.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Waiter : Component {
    int stage = 0;
    double doneAtReal = -1;
    Routine WaitTwo() {
        stage = 1;
        co_await WaitSeconds{2.0};
        stage = 2;
        // Unscaled time lets a test that changes the time scale compare the end of the wait with
        // real seconds.
        doneAtReal = Time::unscaledTime();
    }
    Routine Forever() {
        for (;;) {
            ++stage;
            co_await NextFrame{};
        }
    }
    Routine Inner() {
        co_await WaitSeconds{0.5};
        // Adding instead of assigning leaves a trace of every step: 1 + 10 + 100 = 111 when Inner
        // and Outer have both finished.
        stage += 10;
    }
    Routine Outer() {
        stage = 1;
        co_await Inner();
        stage += 100;
    }
    Routine StopsItself() {
        stage = 1;
        co_await NextFrame{};
        StopAllRoutines();
        stage = 2;  // the routine finishes this stretch; it is gone after
        co_await NextFrame{};
        stage = 3;
    }
};

void RunReal(Engine& e, double seconds) {
    // The 0.5 rounds to the nearest frame, so a quotient a hair below a whole number loses none:
    // 1.9 seconds give 114 frames, 0.2 give 12.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
}

}  // namespace

TEST(Routines, RunAtOnceUpToTheFirstWait) {
    Engine e;
    auto& w = e.CreateObject("W").AddComponent<Waiter>();
    w.StartRoutine(w.WaitTwo());
    EXPECT_EQ(w.stage, 1);
    // The wait lasts 120 frames; 114 fall short of it, and 12 more pass it with room for rounding
    // in the summed time.
    RunReal(e, 1.9);
    EXPECT_EQ(w.stage, 1);
    RunReal(e, 0.2);
    EXPECT_EQ(w.stage, 2);
}

TEST(Routines, WaitFollowsTheTimeScale) {
    Engine e;
    auto& w = e.CreateObject("W").AddComponent<Waiter>();
    Time::SetTimeScale(0.5f);
    w.StartRoutine(w.WaitTwo());
    // At half speed 3.9 real seconds are 1.95 scaled ones, just short of the wait; 4.1 make 2.05.
    RunReal(e, 3.9);
    EXPECT_EQ(w.stage, 1);
    RunReal(e, 0.2);
    EXPECT_EQ(w.stage, 2);
    EXPECT_NEAR(w.doneAtReal, 4.0, 2 * kFrame);
}

TEST(Routines, WaitNeverEndsAtTimeScaleZero) {
    Engine e;
    auto& w = e.CreateObject("W").AddComponent<Waiter>();
    w.StartRoutine(w.WaitTwo());
    Time::SetTimeScale(0);
    RunReal(e, 30);
    EXPECT_EQ(w.stage, 1);
    Time::SetTimeScale(1);
    RunReal(e, 2.1);
    EXPECT_EQ(w.stage, 2);
}

TEST(Routines, StopOnDeactivateDestroyAndStopAll) {
    Engine e;
    GameObject& g = e.CreateObject("W");
    auto& w = g.AddComponent<Waiter>();
    w.StartRoutine(w.Forever());
    RunReal(e, 0.1);
    const int before = w.stage;
    g.SetActive(false);
    g.SetActive(true);
    // These six frames would raise stage if reactivating the object brought the old routine back.
    RunReal(e, 0.1);
    EXPECT_EQ(w.stage, before);

    w.StartRoutine(w.Forever());
    w.StopAllRoutines();
    RunReal(e, 0.1);
    EXPECT_EQ(e.runningRoutineCount(), 0u);

    w.StartRoutine(w.Forever());
    EXPECT_EQ(e.runningRoutineCount(), 1u);
    Destroy(&g);
    e.Frame(kFrame);
    EXPECT_EQ(e.runningRoutineCount(), 0u);
}

TEST(Routines, StoppingFromInsideTheRoutineIsSafe) {
    Engine e;
    auto& w = e.CreateObject("W").AddComponent<Waiter>();
    w.StartRoutine(w.StopsItself());
    // Twelve frames are ample for stage to reach 3 if the routine were still resumed after its
    // second wait.
    RunReal(e, 0.2);
    EXPECT_EQ(w.stage, 2);
    EXPECT_EQ(e.runningRoutineCount(), 0u);
}

TEST(Routines, AwaitingAnInnerRoutineRunsItToTheEndFirst) {
    Engine e;
    auto& w = e.CreateObject("W").AddComponent<Waiter>();
    w.StartRoutine(w.Outer());
    RunReal(e, 0.4);
    EXPECT_EQ(w.stage, 1);
    RunReal(e, 0.2);
    EXPECT_EQ(w.stage, 111);
}

TEST(Routines, CannotStartOnAnInactiveObject) {
    Engine e;
    GameObject& g = e.CreateObject("W");
    auto& w = g.AddComponent<Waiter>();
    g.SetActive(false);
    // Emptied first, so that a captured line can only come from the refused start.
    Log::ClearCapture();
    EXPECT_EQ(w.StartRoutine(w.Forever()), 0u);
    EXPECT_FALSE(Log::Captured().empty());
}
