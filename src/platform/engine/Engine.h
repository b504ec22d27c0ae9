#pragma once
// The frame loop, scenes and time.
//
// One frame, Engine::Frame(realSeconds):
//   1. time advances: unscaledDeltaTime = real seconds, deltaTime = real x timeScale;
//   2. pending Start calls;
//   3. fixed steps of fixedDeltaTime (scaled time) as they have accumulated; none while timeScale is 0;
//      physics trigger and collision callbacks fire here;
//   4. queued input (button clicks) and work posted from other threads (MainThread::Post);
//   5. Update, in scene order (depth first, in child order);
//   6. timed routines whose wait is over resume;
//   7. LateUpdate;
//   8. deferred destroys;
//   9. a scene load requested during the frame happens ("at the end of the current frame"); an
//      asynchronous load completes at the end of the next frame.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }

    // New root object. In a live scene its hooks run at once.
    GameObject& CreateRoot(std::string name);
    GameObject& AddRoot(std::unique_ptr<GameObject> object);
    size_t rootCount() const { return roots_.size(); }
    GameObject* root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    // "/A/B": absolute path from a root; null when absent.
    GameObject* FindPath(std::string_view path) const;

private:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double timeSinceLevelLoad = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    long long frameCount = 0;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
};

// An engine service with a part in the frame loop (physics, animation, navigation ...).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void BeforeUpdate() {}  // after input, before Update
    virtual void AfterLateUpdate() {}
    virtual void OnComponentDestroyed(Component&) {}
};

struct AsyncLoad {
    std::string sceneName;
    bool isDone = false;
    float progress = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();
    // Changes whenever another engine becomes the current one or the current one goes: what is kept
    // for the current engine (the main camera) is looked up afresh.
    static std::uint64_t currentChanges() { return currentChanges_.load(std::memory_order_relaxed); }

    void Frame(double realSeconds);
    TimeState& time() { return time_; }

    // Scenes. The build list names the scenes in build order; the builder fills a fresh scene from
    // its data and returns false (after logging why) when it cannot.
    using SceneBuilder = std::function<bool(Scene&)>;
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int BuildIndexOf(std::string_view name) const;
    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

    // Requests: the load happens at the end of the current frame.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
    // Immediate load (boot, scripts, tests). Returns false when the scene could not be built.
    bool LoadSceneNow(std::string_view name);
    // A scene built for a test without the build list.
    Scene& CreateScene(std::string name);

    Scene* activeScene() const { return active_; }
    int activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }
    Scene& persistentScene() { return *persistent_; }
    void DontDestroyOnLoad(GameObject& object);
    std::vector<Scene*> loadedScenes() const;

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject* object);
    void Destroy(Component* component);

    // "Name" finds the first object of that name, depth first; "/A/B" is an absolute path.
    GameObject* Find(std::string_view nameOrPath, bool includeInactive = true) const;
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    // Only the objects active in the hierarchy: a switched-off branch (the other levels, a closed
    // panel) is not entered at all, which keeps the per-frame walks short.
    void ForEachActiveObject(const std::function<void(GameObject&)>& fn) const;
    template <class T>
    void FindAll(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive)
            ForEachObject([&](GameObject& g) { g.GetComponents<T>(out); });
        else
            ForEachActiveObject([&](GameObject& g) { g.GetComponents<T>(out); });
    }
    // Whether the objects of that scene are among those FindAll and FindFirst search (the active
    // scene's and those kept across loads).
    bool Searched(const Scene* s) const { return s && (s == scene_.get() || s == persistent_.get()); }
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        std::vector<T*> all;
        FindAll<T>(all, includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // Input events are queued and run at step 4 of the next frame.
    void QueueInput(std::function<void()> event);

    void AddSubsystem(std::unique_ptr<Subsystem> system);
    template <class T>
    T* GetSubsystem() const {
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // The live components of one kind (the brains, the cameras, the effect pools ...) that their kind
    // keeps a list of: each enlists and leaves itself, and the lists end with the engine.
    template <class T>
    std::vector<T*>& Live() {
        // Asked for every frame by every soldier (the cameras, the brains): a slot per kind, no hash.
        const std::size_t slot = LiveSlot<T>();
        if (slot >= live_.size()) live_.resize(slot + 1);
        std::shared_ptr<void>& list = live_[slot];
        if (!list) list = std::make_shared<std::vector<T*>>();
        return *static_cast<std::vector<T*>*>(list.get());
    }

    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Routines (Component::StartRoutine forwards here).
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    size_t runningRoutineCount() const;

    // Bookkeeping called by GameObject and Component.
    void NoteHierarchyChanged() {
        orderDirty_ = true;
        ++hierarchyVersion_;
    }
    // Changes whenever an object is created, reparented or given a component.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void QueueStart(Component& c);
    void ForgetComponent(Component& c);

private:
    struct RoutineEntry;
    void RunPendingStarts();
    void ResumeRoutines();
    void ProcessDestroys();
    void ProcessSceneLoad();
    void RebuildOrder();
    void UnloadScene(std::unique_ptr<Scene> scene);
    void DestroyNow(GameObject& object);
    bool BuildAndActivate(std::string_view name);
    void ResumeEntry(RoutineEntry& e);

    TimeState time_;
    float smoothWindow_[5] = {0, 0, 0, 0, 0};
    std::vector<std::string> buildList_;
    SceneBuilder builder_;
    std::unique_ptr<Scene> scene_;       // the active scene
    Scene* active_ = nullptr;
    std::unique_ptr<Scene> persistent_;  // objects that survive loads
    std::string pendingLoad_;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    bool asyncArmed_ = false;

    std::vector<Component*> pendingStarts_;
    std::vector<Component*> order_;
    // The components of order_ whose classes have an Update (a LateUpdate) of their own, and this
    // frame's copies of those lists.
    std::vector<Component*> updateOrder_;
    std::vector<Component*> lateOrder_;
    std::vector<Component*> frameUpdates_;
    std::vector<Component*> frameLateUpdates_;
    bool orderDirty_ = true;
    std::uint64_t hierarchyVersion_ = 0;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<std::function<void()>> inputQueue_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    // The live lists by kind, at each kind's slot.
    std::vector<std::shared_ptr<void>> live_;
    // Each kind that keeps a live list is numbered once, the first time a list of it is asked for.
    static std::size_t NextLiveSlot();
    template <class T>
    static std::size_t LiveSlot() {
        static const std::size_t slot = NextLiveSlot();
        return slot;
    }
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    static void MakeCurrent(Engine* engine);
    static inline std::atomic<std::uint64_t> currentChanges_{0};
    std::vector<std::unique_ptr<RoutineEntry>> spareRoutines_;  // finished, kept for reuse
    RoutineId nextRoutineId_ = 1;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

// Static calls over the current engine: its clock and time scale (Time), its scene loads (SceneManager),
// destroying objects and keeping them across loads.
struct Time {
    static double time() { return Engine::Current().time().time; }
    static double unscaledTime() { return Engine::Current().time().unscaledTime; }
    static double timeSinceLevelLoad() { return Engine::Current().time().timeSinceLevelLoad; }
    static float deltaTime() { return Engine::Current().time().deltaTime; }
    static float unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
    static float smoothDeltaTime() { return Engine::Current().time().smoothDeltaTime; }
    static float fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
    static float timeScale() { return Engine::Current().time().timeScale; }
    static void SetTimeScale(float s);
    static void SetFixedDeltaTime(float s);
    static long long frameCount() { return Engine::Current().time().frameCount; }
};

struct SceneManager {
    static void LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
    static void LoadScene(int index) { Engine::Current().LoadScene(index); }
    static std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name) {
        return Engine::Current().LoadSceneAsync(name);
    }
    static int ActiveBuildIndex() { return Engine::Current().activeBuildIndex(); }
    static std::string ActiveSceneName();
};

inline void Destroy(GameObject* o) { Engine::Current().Destroy(o); }
inline void Destroy(Component* c) { Engine::Current().Destroy(c); }
inline void DontDestroyOnLoad(GameObject& o) { Engine::Current().DontDestroyOnLoad(o); }

// Work handed to the main thread from other threads; runs at step 4 of the next frame.
class MainThread {
public:
    static void Post(std::function<void()> work);
    static size_t Drain();  // runs what was posted; returns how many ran
    static void Clear();
    static bool IsMainThread();
    static void SetMainThread();  // the thread that runs the frame loop
};

}  // namespace engine
