#pragma once
// Timed routines: resumable sequences written as C++20 coroutines.
//
//   Routine GameController::WinSequence() {
//       co_await WaitSeconds{2.0};   // scaled game time: frozen while the time scale is 0
//       ShowWinPanel();
//   }
//   StartRoutine(WinSequence());
//
// A routine runs at once up to its first wait. It belongs to the component that started it and stops
// when that component's object is deactivated or destroyed, or on StopAllRoutines(). Waits resume in
// the routine step of the frame loop, never in the frame in which they were entered. A routine may
// co_await another Routine; the inner one runs to completion first.
#include <coroutine>
#include <cstddef>
#include <functional>

namespace engine {

struct WaitSeconds {
    double seconds;
};
struct WaitRealSeconds {  // unscaled time: keeps running while the game is paused
    double seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, Seconds, RealSeconds, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;          // game time or real time, by wait kind
        long long readyFrame = 0;   // never resume before this frame
        std::function<bool()> until;
        Handle parent;
        Handle child;

        // Routines come and go all through a fight (every pain flash is one): their frames are
        // kept for reuse instead of going back to the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct FinalAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle h) noexcept {
                    Handle p = h.promise().parent;
                    if (p) {
                        p.promise().child = {};
                        return p;
                    }
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return FinalAwaiter{};
        }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        auto await_transform(Routine&& sub) {
            struct SubAwaiter {
                Routine sub;
                bool await_ready() { return !sub.handle_ || sub.handle_.done(); }
                std::coroutine_handle<> await_suspend(Handle parent) {
                    parent.promise().child = sub.handle_;
                    sub.handle_.promise().parent = parent;
                    return sub.handle_;
                }
                void await_resume() {}
            };
            return SubAwaiter{std::move(sub)};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

using RoutineId = unsigned long long;

}  // namespace engine
