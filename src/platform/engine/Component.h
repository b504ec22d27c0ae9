#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The argument of a message or a button handler.
using Value = std::variant<std::monostate, int, float, std::string, GameObject*>;

// Lifecycle, as the frame loop runs it (see Engine.h for the order within a frame):
// - Awake: once, when the object is first active in a loaded scene (even if the component is disabled).
// - OnEnable / OnDisable: each time the component becomes enabled on an active object, and back.
// - Start: once, before the component's first Update, in the first frame it is enabled and active.
//   A component that becomes active in the middle of a frame gets its Start in the next frame.
// - Update / LateUpdate: every frame while enabled on an active object, after Start.
// - OnDestroy: when the object or component is destroyed (end of frame) or its scene unloads.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}

    GameObject& gameObject() const { return *owner_; }
    // Added to an object (a component made on its own has none until then).
    bool attached() const { return owner_ != nullptr; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, on an object active in the hierarchy of a loaded scene.
    bool isActiveAndEnabled() const { return inWorld_; }
    // Destroyed during this frame; it goes at the frame's end.
    bool pendingDestroy() const { return pendingDestroy_; }

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Registry name of the component's type, or "" when the type is not registered.
    const std::string& TypeName() const;

    // Which per-frame hooks the component's class has of its own, so the frame loop visits only
    // those. Components made through MakeComponent know; any other is visited for both.
    enum FrameHooks : std::uint8_t { kUpdates = 1, kLateUpdates = 2 };
    std::uint8_t frameHooks() const { return frameHooks_; }

private:
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);
    friend class GameObject;
    friend class Engine;
    std::uint8_t frameHooks_ = kUpdates | kLateUpdates;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool inWorld_ = false;
    bool pendingDestroy_ = false;
    bool startQueued_ = false;
};

// Creates a component of class T that knows which per-frame hooks T overrides.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    const bool updates = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    const bool lateUpdates = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    c->frameHooks_ = static_cast<std::uint8_t>((updates ? Component::kUpdates : 0) |
                                               (lateUpdates ? Component::kLateUpdates : 0));
    return c;
}

}  // namespace engine
