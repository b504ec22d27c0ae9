#pragma once
// The thread hand-over the advert components share. The SDK calls back on its own thread; a callback
// may write log lines there, and hands everything else to the main thread, where it finds its
// component through a Ref (null once the component is gone, for instance because its scene was
// unloaded while an advert was still loading).
#include <atomic>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace game {

template <class T>
struct SdkLink {
    explicit SdkLink(T* owner) : self(owner) {}

    // False once the component is destroyed: late callbacks then stay silent. Any thread.
    std::atomic<bool> listening{true};
    // Written once when the link is made, read only afterwards; dereferenced on the main thread only.
    const engine::Ref<T> self;

    // Runs work(component) at step 4 of the next frame, if the component still exists then.
    template <class F>
    void Post(F work) const {
        engine::MainThread::Post([target = self, work = std::move(work)]() mutable {
            if (T* t = target.get()) work(*t);
        });
    }
};

}  // namespace game
