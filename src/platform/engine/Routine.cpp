/*
 * Records in a routine's promise what it is waiting for, so that whatever steps routines can tell
 * when to resume it. A co_await on a wait object reaches the matching await_transform, which
 * stores the wait kind, its wake time or condition and the earliest frame, then suspends.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

using P = Routine::promise_type;

void P::unhandled_exception() {
    try {
        // Rethrows the exception in flight so its type can be matched. Neither handler lets it
        // out, so the coroutine still reaches final_suspend and a waiting parent resumes.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine threw: ") + e.what());
    } catch (...) {
        Log::Error("A routine threw an unknown exception");
    }
}

std::suspend_always P::await_transform(WaitSeconds w) {
    const TimeState& t = Engine::Current().time();
    wait = Routine::WaitKind::Seconds;
    wakeAt = t.time + w.seconds;
    // Entered in frame 10, this gives 11, so even a wait of 0 seconds lasts until the next frame.
    readyFrame = t.frameCount + 1;
    return {};
}

std::suspend_always P::await_transform(WaitRealSeconds w) {
    const TimeState& t = Engine::Current().time();
    wait = Routine::WaitKind::RealSeconds;
    wakeAt = t.unscaledTime + w.seconds;
    readyFrame = t.frameCount + 1;
    return {};
}

std::suspend_always P::await_transform(NextFrame) {
    wait = Routine::WaitKind::Frame;
    readyFrame = Engine::Current().time().frameCount + 1;
    return {};
}

std::suspend_always P::await_transform(WaitUntil w) {
    wait = Routine::WaitKind::Until;
    until = std::move(w.condition);
    readyFrame = Engine::Current().time().frameCount + 1;
    return {};
}

}  // namespace engine
