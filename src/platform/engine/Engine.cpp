/*
 * Runs the game's frame loop and owns what it acts on: one loaded scene, one persistent scene, the
 * routines and the subsystems. Frame advances time, then runs starts, fixed steps, input and
 * posted work, updates, routines and late updates, in that order. Destroy, LoadScene and
 * LoadSceneAsync only queue their work, which Frame carries out at its end, after the component
 * loops. The order lists hold raw component pointers, so the destroy and unload paths empty them
 * and mark them dirty before freeing anything. Work from other threads arrives through a
 * mutex-guarded queue that each frame drains.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;  // a long hitch must not spiral into ever more steps
}  // namespace

// One started routine. The entry owns the outermost coroutine frame through root, which is null
// once that frame is destroyed. running is true only while the coroutine executes; a stopped entry
// stays in routines_ until ResumeRoutines sweeps it out.
struct Engine::RoutineEntry {
    RoutineId id;
    Component* owner;
    Routine::Handle root;
    bool running = false;
    bool stopped = false;
};

// ---- Scene --------------------------------------------------------------------------------------

Scene::~Scene() { roots_.clear(); }

GameObject& Scene::CreateRoot(std::string name) { return AddRoot(std::make_unique<GameObject>(std::move(name))); }

GameObject& Scene::AddRoot(std::unique_ptr<GameObject> object) {
    GameObject& g = *object;
    g.scene_ = this;
    g.parent_ = nullptr;
    roots_.push_back(std::move(object));
    if (Engine::HasCurrent()) Engine::Current().NoteHierarchyChanged();
    // While a scene is being built it is not live, so its objects stay dormant until
    // BuildAndActivate refreshes them all. Roots added to a live scene are refreshed at once.
    if (live_) g.RefreshActive();
    return g;
}

// For "/A/B/C" the root name is "A" and "B/C" is looked up below it. If one root named "A" has no
// such descendant, later roots of that name are tried too.
GameObject* Scene::FindPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != rootName || r->pendingDestroy()) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* g = r->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

// ---- Engine -------------------------------------------------------------------------------------

Engine::Engine() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    // Saved before this engine takes over, so the destructor can give the place back.
    previous_ = g_current;
    MakeCurrent(this);
    // Never built by a builder, so it is live from the start and roots added to it are refreshed
    // at once.
    persistent_->live_ = true;
    // The thread that constructs the engine becomes the main thread, and work posted before this
    // point is dropped.
    MainThread::SetMainThread();
    MainThread::Clear();
}

// The counter is shared by all engines. Relaxed order is enough because callers need distinct
// numbers, not ordering of other memory.
std::size_t Engine::NextLiveSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Engine::~Engine() {
    // Tear down as the current engine (components stop their routines through it), then hand back to
    // whichever engine was current before: ours went out of scope, another may still be running.
    Engine* const wasCurrent = g_current;
    MakeCurrent(this);
    // Moving the scene out leaves scene_ null during the unload, so searches made by destroy hooks
    // no longer see it.
    if (scene_) UnloadScene(std::move(scene_));
    active_ = nullptr;
    UnloadScene(std::move(persistent_));
    for (auto& e : routines_)
        if (e->root) e->root.destroy();
    routines_.clear();
    subsystems_.clear();
    MainThread::Clear();
    // Destroying the current engine restores the one before it; destroying another engine leaves
    // the current one in place.
    MakeCurrent(wasCurrent == this ? previous_ : wasCurrent);
}

void Engine::MakeCurrent(Engine* engine) {
    // Counts real changes only; making the current engine current again leaves the counter alone.
    if (engine != g_current) currentChanges_.fetch_add(1, std::memory_order_relaxed);
    g_current = engine;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("No engine is running");
        std::abort();
    }
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

int Engine::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

void Engine::Frame(double realSeconds) {
    // Written as a negated comparison so that NaN is caught along with negative values; infinity
    // needs the second test. A bad value becomes a frame of zero length.
    if (!(realSeconds >= 0) || !std::isfinite(realSeconds)) realSeconds = 0;
    // 1. time
    TimeState& t = time_;
    t.unscaledDeltaTime = static_cast<float>(realSeconds);
    t.deltaTime = static_cast<float>(realSeconds * t.timeScale);
    t.time += t.deltaTime;
    t.unscaledTime += realSeconds;
    t.timeSinceLevelLoad += t.deltaTime;
    // Smoothed over the last few frames; exactly deltaTime when frame times are steady.
    float* window = smoothWindow_;
    // The first frame fills the whole window, so the average does not start from empty slots.
    if (t.frameCount == 0) std::fill(window, window + 5, t.deltaTime);
    // Rotating left moves the oldest value to the end, where the next line overwrites it. Four
    // frames of 0.01 and one of 0.06 average to 0.02.
    std::rotate(window, window + 1, window + 5);
    window[4] = t.deltaTime;
    const auto [lo, hi] = std::minmax_element(window, window + 5);
    t.smoothDeltaTime = (*lo == *hi) ? t.deltaTime : (window[0] + window[1] + window[2] + window[3] + window[4]) / 5;
    t.frameCount++;

    // 2. Start
    RunPendingStarts();

    // 3. fixed steps
    if (t.timeScale > 0 && t.fixedDeltaTime > 0) {
        t.fixedAccumulator += t.deltaTime;
        int steps = 0;
        // The small tolerance lets a step run when rounding leaves the accumulator a hair short of
        // it.
        while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime) {
            t.fixedAccumulator -= t.fixedDeltaTime;
            // The ninth step due in a frame is not run and the remaining time is thrown away. With
            // a step of 0.02, a frame of 0.5 owes 25 steps, runs 8 and forgets the rest.
            if (++steps > kMaxFixedStepsPerFrame) {
                t.fixedAccumulator = 0;
                break;
            }
            t.inFixedStep = true;
            for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->FixedStep(t.fixedDeltaTime);
            t.inFixedStep = false;
        }
    }

    // 4. input and posted work
    std::vector<std::function<void()>> input;
    // Swapped out first, so an event queued by a running event waits for the next frame instead of
    // growing the vector being iterated.
    input.swap(inputQueue_);
    for (auto& event : input) event();
    MainThread::Drain();
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->BeforeUpdate();

    // 5. Update
    if (orderDirty_) RebuildOrder();
    // Iterate copies: hooks may add components, which only marks the order for rebuilding.
    frameUpdates_.assign(updateOrder_.begin(), updateOrder_.end());
    frameLateUpdates_.assign(lateOrder_.begin(), lateOrder_.end());
    // Checked again before each call, because an earlier hook in the frame may have disabled or
    // destroyed the component. Destroy only marks it, so the copied pointer can still be tested.
    auto live = [](Component* c) { return c->started_ && c->inWorld_ && !c->pendingDestroy_; };
    for (Component* c : frameUpdates_) {
        if (!live(c)) continue;
        try {
            c->Update();
        } catch (const std::exception& e) {
            Log::Error("Update of '" + c->gameObject().Path() + "' failed: " + e.what());
        }
    }

    // 6. routines
    ResumeRoutines();

    // 7. LateUpdate
    for (Component* c : frameLateUpdates_) {
        if (!live(c)) continue;
        try {
            c->LateUpdate();
        } catch (const std::exception& e) {
            Log::Error("LateUpdate of '" + c->gameObject().Path() + "' failed: " + e.what());
        }
    }
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->AfterLateUpdate();

    // 8. destroys, 9. scene loads
    ProcessDestroys();
    // Comes after the destroys, so a scene load requested by one of their OnDestroy hooks still
    // happens in this frame.
    ProcessSceneLoad();
}

void Engine::QueueStart(Component& c) {
    // The flag keeps a component from being queued twice without searching the list.
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
}

void Engine::ForgetComponent(Component& c) {
    if (c.startQueued_) std::erase(pendingStarts_, &c);
    // Dirty lists are rebuilt before Frame reads them again, so only clean ones need the pointer
    // removed.
    if (!orderDirty_) {
        std::erase(order_, &c);
        std::erase(updateOrder_, &c);
        std::erase(lateOrder_, &c);
    }
    for (auto& s : subsystems_) s->OnComponentDestroyed(c);
}

void Engine::RunPendingStarts() {
    // Start may activate more objects; they are queued behind and started in this same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        // Cleared before the checks, so a component skipped here can be queued again when it next
        // becomes active.
        c->startQueued_ = false;
        if (c->started_ || !c->inWorld_ || c->pendingDestroy_) continue;
        // Set before the call, so a Start that throws is logged and not tried again.
        c->started_ = true;
        try {
            c->Start();
        } catch (const std::exception& e) {
            Log::Error("Start of '" + c->gameObject().Path() + "' failed: " + e.what());
        }
    }
    // Components that were not ready stay queued for a later frame. The queue keeps its room, so
    // effects switched on shot after shot do not allocate.
    std::erase_if(pendingStarts_, [](const Component* c) { return c->started_ || c->pendingDestroy_ || !c->startQueued_; });
}

// Depth first, with an object's components ahead of its children's: roots A and C, where A has a
// child B, give A, B, C. The loaded scene comes before the persistent one.
void Engine::RebuildOrder() {
    order_.clear();
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        for (size_t i = 0; i < g.componentCount(); ++i) order_.push_back(g.component(i));
        for (size_t i = 0; i < g.childCount(); ++i) walk(*g.child(i));
    };
    for (Scene* s : loadedScenes())
        for (auto& r : s->roots_) walk(*r);
    updateOrder_.clear();
    lateOrder_.clear();
    for (Component* c : order_) {
        if (c->frameHooks_ & Component::kUpdates) updateOrder_.push_back(c);
        if (c->frameHooks_ & Component::kLateUpdates) lateOrder_.push_back(c);
    }
    orderDirty_ = false;
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    if (scene_) out.push_back(scene_.get());
    if (persistent_) out.push_back(persistent_.get());
    return out;
}

// ---- objects ------------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    if (parent) {
        auto obj = std::make_unique<GameObject>(std::move(name));
        GameObject& g = *obj;
        g.parent_ = parent;
        parent->children_.push_back(std::move(obj));
        NoteHierarchyChanged();
        // The parent link is set before this call, since whether the object is active in the
        // hierarchy depends on its ancestors.
        g.RefreshActive();
        return g;
    }
    // Without a scene, the first root object brings a live "Untitled" one into being, so callers
    // need not create a scene first.
    if (!scene_) {
        scene_ = std::make_unique<Scene>("Untitled", -1);
        scene_->live_ = true;
        active_ = scene_.get();
    }
    return scene_->CreateRoot(std::move(name));
}

Scene& Engine::CreateScene(std::string name) {
    if (scene_) UnloadScene(std::move(scene_));
    scene_ = std::make_unique<Scene>(std::move(name), -1);
    scene_->live_ = true;
    active_ = scene_.get();
    time_.timeSinceLevelLoad = 0;
    return *scene_;
}

// Marks and queues only; the memory stays valid until ProcessDestroys. The mark makes a second
// call in the same frame do nothing.
void Engine::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    destroyObjects_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    destroyComponents_.push_back(component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    if (object.parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + object.Path() + "'");
        return;
    }
    Scene* from = object.scene();
    if (!from || from == persistent_.get()) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](auto& p) { return p.get() == &object; });
    if (it == from->roots_.end()) return;
    // Ownership moves between the root lists without a refresh, so no enable or disable hooks run
    // and the components carry on as they were.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->roots_.erase(it);
    owned->scene_ = persistent_.get();
    persistent_->roots_.push_back(std::move(owned));
    NoteHierarchyChanged();
}

namespace {
void RunDestroyHooks(GameObject& g, Engine& e) {
    for (size_t i = 0; i < g.componentCount(); ++i) {
        Component* c = g.component(i);
        if (c->isActiveAndEnabled()) {
            // OnDisable runs through the state change so the component's flag follows.
            c->SetEnabled(false);
        }
        // Stopped before OnDestroy, so none of the component's earlier routines can resume once
        // its cleanup has run.
        e.StopRoutines(*c);
        try {
            c->OnDestroy();
        } catch (const std::exception& ex) {
            Log::Error("OnDestroy of '" + g.Path() + "' failed: " + ex.what());
        }
    }
    // Children follow after all of the parent's own components, at every depth.
    for (size_t i = 0; i < g.childCount(); ++i) RunDestroyHooks(*g.child(i), e);
}
}  // namespace

void Engine::DestroyNow(GameObject& object) {
    order_.clear();
    updateOrder_.clear();
    lateOrder_.clear();
    // Marking the order dirty also spares ForgetComponent from searching the lists just emptied.
    orderDirty_ = true;
    object.pendingDestroy_ = true;
    RunDestroyHooks(object, *this);
    auto remove = [&](std::vector<std::unique_ptr<GameObject>>& from) {
        auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &object; });
        if (it == from.end()) return false;
        // Taken out of the list before it is freed, so the object's destructor never runs in the
        // middle of the vector's erase.
        std::unique_ptr<GameObject> doomed = std::move(*it);
        from.erase(it);
        doomed.reset();
        return true;
    };
    if (object.parent_) {
        remove(object.parent_->children_);
    } else if (Scene* s = object.scene_) {
        remove(s->roots_);
    }
}

void Engine::ProcessDestroys() {
    // Destroy hooks may destroy more; keep going until nothing is left.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        std::vector<Component*> comps;
        comps.swap(destroyComponents_);
        // Held as Refs and checked for null, because a hook run for one entry may get another
        // entry freed before its turn.
        std::vector<Ref<Component>> compRefs(comps.begin(), comps.end());
        for (auto& ref : compRefs) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject& owner = c->gameObject();
            if (c->inWorld_) {
                // Cleared before the hook, so isActiveAndEnabled() already answers false inside
                // OnDisable. A component that was not active gets no OnDisable.
                c->inWorld_ = false;
                c->OnDisable();
            }
            StopRoutines(*c);
            c->OnDestroy();
            order_.clear();
            updateOrder_.clear();
            lateOrder_.clear();
            orderDirty_ = true;
            auto& list = owner.components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                std::unique_ptr<Component> doomed = std::move(*it);
                list.erase(it);
            }
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyObjects_);
        // A parent and its child may both be queued. Destroying the parent frees the child too,
        // and the child's Ref then reads null and is skipped.
        std::vector<Ref<GameObject>> objRefs(objs.begin(), objs.end());
        for (auto& ref : objRefs)
            if (GameObject* g = ref.get()) DestroyNow(*g);
    }
}

// ---- scenes -------------------------------------------------------------------------------------

void Engine::LoadScene(std::string_view name) { pendingLoad_ = std::string(name); }

// The index is checked here, while a scene name is only checked when the load runs. The last
// request made before the frame ends wins.
void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return;
    }
    pendingLoad_ = buildList_[static_cast<size_t>(buildIndex)];
}

// The load takes two frame ends: the first sets progress to 0.9, the second builds the scene. The
// caller therefore gets a whole frame to show that progress.
std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(std::string_view name) {
    pendingAsync_ = std::make_shared<AsyncLoad>();
    pendingAsync_->sceneName = std::string(name);
    asyncArmed_ = false;
    return pendingAsync_;
}

bool Engine::LoadSceneNow(std::string_view name) {
    // An immediate load cancels both kinds of queued request, so neither can replace the new scene
    // at the end of the frame.
    pendingLoad_.clear();
    pendingAsync_.reset();
    return BuildAndActivate(name);
}

void Engine::ProcessSceneLoad() {
    if (!pendingLoad_.empty()) {
        std::string name;
        // Emptied before the build, so a load requested by a hook of the new scene is kept for a
        // later frame. The return below makes a waiting async load give way to this one.
        name.swap(pendingLoad_);
        BuildAndActivate(name);
        return;
    }
    if (pendingAsync_) {
        if (!asyncArmed_) {
            asyncArmed_ = true;
            pendingAsync_->progress = 0.9f;
            return;
        }
        // Taken out and disarmed before the build for the same reason: an async load started by
        // the new scene's hooks must not be lost.
        auto op = std::move(pendingAsync_);
        pendingAsync_.reset();
        asyncArmed_ = false;
        BuildAndActivate(op->sceneName);
        op->progress = 1;
        // Says that the attempt is over, not that it succeeded; the result of the build is not
        // passed on.
        op->isDone = true;
    }
}

bool Engine::BuildAndActivate(std::string_view name) {
    const int index = BuildIndexOf(name);
    // Tested before anything is unloaded, so an unknown name leaves the current scene running.
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build list");
        return false;
    }
    if (scene_) UnloadScene(std::move(scene_));
    active_ = nullptr;
    auto fresh = std::make_unique<Scene>(std::string(name), index);
    bool ok = true;
    // When the builder reports failure, the scene still becomes the active one with whatever was
    // built; the caller learns of it only through the return value.
    if (builder_) ok = builder_(*fresh);
    scene_ = std::move(fresh);
    active_ = scene_.get();
    time_.timeSinceLevelLoad = 0;
    // Live only once every object exists, so hooks that run during the refresh below can find
    // objects created later in the build.
    scene_->live_ = true;
    NoteHierarchyChanged();
    // Walked by index with the size read each time, since hooks may add roots and make the vector
    // grow.
    for (size_t i = 0; i < scene_->roots_.size(); ++i) scene_->roots_[i]->RefreshActive();
    return ok;
}

void Engine::UnloadScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    order_.clear();
    updateOrder_.clear();
    lateOrder_.clear();
    orderDirty_ = true;
    for (size_t i = 0; i < scene->roots_.size(); ++i) RunDestroyHooks(*scene->roots_[i], *this);
    scene->live_ = false;
    // Destroy hooks may have queued destroys of objects in this scene; they go with it.
    std::erase_if(destroyObjects_, [&](GameObject* g) { return g->scene() == scene.get(); });
    std::erase_if(destroyComponents_, [&](Component* c) { return c->gameObject().scene() == scene.get(); });
    scene.reset();
}

// A leading '/' means a path, and includeInactive has no effect on it. A plain name is searched
// depth first, the loaded scene before the persistent one, and the first match wins.
GameObject* Engine::Find(std::string_view nameOrPath, bool includeInactive) const {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') {
        for (Scene* s : loadedScenes())
            if (GameObject* g = s->FindPath(nameOrPath)) return g;
        return nullptr;
    }
    GameObject* found = nullptr;
    std::function<bool(GameObject&)> walk = [&](GameObject& g) {
        // Skips the whole subtree, since nothing below an inactive object can be active in the
        // hierarchy.
        if (!includeInactive && !g.activeInHierarchy()) return false;
        if (g.name() == nameOrPath && !g.pendingDestroy()) {
            found = &g;
            return true;
        }
        for (size_t i = 0; i < g.childCount(); ++i)
            if (walk(*g.child(i))) return true;
        return false;
    };
    for (Scene* s : loadedScenes())
        for (size_t i = 0; i < s->rootCount(); ++i)
            if (walk(*s->root(i))) return found;
    return nullptr;
}

// Visits inactive objects and those waiting to be destroyed as well, each parent before its
// children.
void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        fn(g);
        for (size_t i = 0; i < g.childCount(); ++i) walk(*g.child(i));
    };
    for (Scene* s : loadedScenes())
        for (size_t i = 0; i < s->rootCount(); ++i) walk(*s->root(i));
}

namespace {

void VisitActive(GameObject& g, const std::function<void(GameObject&)>& fn) {
    if (!g.activeInHierarchy()) return;
    fn(g);
    for (size_t i = 0; i < g.childCount(); ++i) VisitActive(*g.child(i), fn);
}

}  // namespace

void Engine::ForEachActiveObject(const std::function<void(GameObject&)>& fn) const {
    for (const Scene* s : {scene_.get(), persistent_.get()})
        if (s)
            for (size_t i = 0; i < s->rootCount(); ++i) VisitActive(*s->root(i), fn);
}

// Takes no lock, so it belongs on the thread that runs Frame; other threads use MainThread::Post.
void Engine::QueueInput(std::function<void()> event) { inputQueue_.push_back(std::move(event)); }

void Engine::AddSubsystem(std::unique_ptr<Subsystem> system) { subsystems_.push_back(std::move(system)); }

// ---- routines -----------------------------------------------------------------------------------

namespace {
// A routine waiting on another links to it as its child. The deepest one holds the actual wait and
// is the one to resume.
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}
}  // namespace

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    // An empty routine starts nothing and gives 0.
    if (!h) return 0;
    // A finished routine's entry is taken back, so a fight's pain flashes cost no allocation.
    std::unique_ptr<RoutineEntry> entry;
    if (spareRoutines_.empty()) {
        entry = std::make_unique<RoutineEntry>();
    } else {
        entry = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
        *entry = RoutineEntry{};
    }
    entry->id = nextRoutineId_++;
    entry->owner = &owner;
    entry->root = h;
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    const RoutineId id = e.id;
    // The vector may grow while the routine runs; keep the entry by pointer, it is heap-allocated.
    ResumeEntry(e);
    return id;
}

void Engine::ResumeEntry(RoutineEntry& e) {
    // While this is set, StopRoutine and StopRoutines only mark the entry. Destroying a coroutine
    // that is executing is undefined, so the frame is freed below, once control has come back.
    e.running = true;
    try {
        Innermost(e.root).resume();
    } catch (const std::exception& ex) {
        Log::Error(std::string("A routine failed: ") + ex.what());
        e.stopped = true;
    }
    e.running = false;
    if (e.stopped || e.root.done()) {
        e.root.destroy();
        e.root = {};
        e.stopped = true;
    }
}

void Engine::ResumeRoutines() {
    // Fixed before the loop, so routines started during this pass, which have already run to their
    // first wait, are not resumed again in the same frame.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped || !e.root) continue;
        Routine::Handle leaf = Innermost(e.root);
        auto& p = leaf.promise();
        if (time_.frameCount < p.readyFrame) continue;
        bool ready = false;
        switch (p.wait) {
            case Routine::WaitKind::None:
            case Routine::WaitKind::Frame: ready = true; break;
            // Measured in scaled time, so a time scale of 0 holds these waits while RealSeconds
            // waits go on.
            case Routine::WaitKind::Seconds: ready = time_.time + 1e-9 >= p.wakeAt; break;
            case Routine::WaitKind::RealSeconds: ready = time_.unscaledTime + 1e-9 >= p.wakeAt; break;
            case Routine::WaitKind::Until: ready = !p.until || p.until(); break;
        }
        if (ready) {
            // Cleared before resuming, so a new wait set by the routine is not overwritten
            // afterwards.
            p.wait = Routine::WaitKind::None;
            ResumeEntry(e);
        }
    }
    // Finished entries go aside for reuse; the others keep their order.
    size_t kept = 0;
    // With entries A, B and C where B is finished, B goes to the spares, C moves from index 2 to
    // 1, and the resize leaves two.
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i]->stopped && !routines_[i]->running)
            spareRoutines_.push_back(std::move(routines_[i]));
        else if (kept++ != i)
            routines_[kept - 1] = std::move(routines_[i]);
    }
    routines_.resize(kept);
}

void Engine::StopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id && !e->stopped) {
            e->stopped = true;
            if (!e->running && e->root) {
                e->root.destroy();
                e->root = {};
            }
        }
}

// Entries are only marked here, not erased, so this can be called while ResumeRoutines is walking
// the list.
void Engine::StopRoutines(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner && !e->stopped) {
            e->stopped = true;
            if (!e->running && e->root) {
                e->root.destroy();
                e->root = {};
            }
        }
}

size_t Engine::runningRoutineCount() const {
    size_t n = 0;
    for (auto& e : routines_)
        if (!e->stopped) ++n;
    return n;
}

// ---- facades ------------------------------------------------------------------------------------

void Time::SetTimeScale(float s) {
    // NaN fails the comparison and is refused too. 0 is allowed and pauses scaled time and fixed
    // steps.
    if (!(s >= 0) || !std::isfinite(s)) {
        Log::Error("Time scale must be a finite value of 0 or more");
        return;
    }
    Engine::Current().time().timeScale = s;
}

void Time::SetFixedDeltaTime(float s) {
    // Zero, negative and non-finite steps are ignored without a log line, and the previous step
    // stays.
    if (!(s > 0) || !std::isfinite(s)) return;
    Engine::Current().time().fixedDeltaTime = s;
}

std::string SceneManager::ActiveSceneName() {
    Scene* s = Engine::Current().activeScene();
    return s ? s->name() : "";
}

// ---- main thread --------------------------------------------------------------------------------

namespace {
std::mutex g_postMutex;
std::vector<std::function<void()>> g_posted;
std::thread::id g_mainThread;
}  // namespace

void MainThread::Post(std::function<void()> work) {
    std::lock_guard lock(g_postMutex);
    g_posted.push_back(std::move(work));
}

size_t MainThread::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(g_postMutex);
        // The lock covers only the swap. Work runs without it, so it may call Post itself, and
        // what it posts waits for the next drain.
        work.swap(g_posted);
    }
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            Log::Error(std::string("Posted work failed: ") + e.what());
        }
    }
    // Counts the work that threw as well.
    return work.size();
}

void MainThread::Clear() {
    std::lock_guard lock(g_postMutex);
    g_posted.clear();
}

// Before any engine has been constructed the stored id matches no running thread, so the answer is
// false.
bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_mainThread; }
void MainThread::SetMainThread() { g_mainThread = std::this_thread::get_id(); }

}  // namespace engine
