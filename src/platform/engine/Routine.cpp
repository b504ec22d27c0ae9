#include "platform/engine/Routine.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <mutex>
#include <new>

namespace engine {

using P = Routine::promise_type;

namespace {

// Frames of finished routines, by size in steps of kFrameStep bytes: a routine of the same size
// that starts later takes one back. Routines are started by several engines in tests and on one
// thread in the game; a lock keeps the lists whole either way. Under the address sanitizer every
// frame goes back to the heap, so a routine used after its end is still caught.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kPooledSizes = 32;  // frames up to 2 KiB are kept

struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    std::mutex mutex;
    FreeFrame* free[kPooledSizes] = {};
};

FramePool& Pool() {
    // Never destroyed: a routine may end during the program's exit, after the pool's turn.
    static FramePool* pool = new FramePool;
    return *pool;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif

std::size_t SizeClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }

}  // namespace

void* P::operator new(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (!kPoolFrames || c == 0 || c > kPooledSizes) return ::operator new(size);
    FramePool& pool = Pool();
    {
        std::lock_guard lock(pool.mutex);
        if (FreeFrame* f = pool.free[c - 1]) {
            pool.free[c - 1] = f->next;
            return f;
        }
    }
    return ::operator new(c * kFrameStep);
}

void P::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = SizeClass(size);
    if (!kPoolFrames || c == 0 || c > kPooledSizes) {
        ::operator delete(frame);
        return;
    }
    FramePool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.free[c - 1];
    pool.free[c - 1] = f;
}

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
