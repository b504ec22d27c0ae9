#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Scene;
class GameObject;

// An object's tag ("MainCamera", "Flesh" ...): read as a text, set by assigning one. Every setting
// counts in changes(), so an answer found by tag (the main camera, asked for by every soldier and
// marker every frame) can be kept until some tag changes.
class Tag {
public:
    Tag(const char* text) : text_(text) {}
    Tag(std::string text) : text_(std::move(text)) {}
    Tag& operator=(std::string text) {
        text_ = std::move(text);
        changes_.fetch_add(1, std::memory_order_relaxed);
        return *this;
    }
    Tag& operator=(const char* text) { return *this = std::string(text); }
    operator const std::string&() const { return text_; }
    operator std::string_view() const { return text_; }
    const std::string& str() const { return text_; }
    friend bool operator==(const Tag& a, std::string_view b) { return a.text_ == b; }
    friend std::ostream& operator<<(std::ostream& os, const Tag& t) { return os << t.text_; }
    // How many times any object's tag has been set.
    static std::uint64_t changes() { return changes_.load(std::memory_order_relaxed); }

private:
    std::string text_;
    static inline std::atomic<std::uint64_t> changes_{0};
};

// Position, rotation and uniform scale relative to the parent object. The world placement is worked
// out once and kept until this transform or one of its ancestors changes (or the object is moved to
// another parent); version() then changes too, so a system that keeps something derived from the
// placement (the physics world's shapes) can tell whether it must look again.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& local);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& local);
    float localScale() const { return localScale_; }
    void SetLocalScale(float local);

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 position() const { return World().position; }
    void SetPosition(const Vec3& world);
    Quat rotation() const { return World().rotation; }
    void SetRotation(const Quat& world);
    float lossyScale() const { return World().scale; }
    Vec3 eulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * EulerDegrees(eulerDegrees)); }
    void LookAt(const Vec3& worldTarget);

    void SetParent(Transform* parent, bool keepWorldPosition = true);

    // Changes whenever the world placement may have changed: a local change here or on an ancestor,
    // or a new parent. Equal versions mean an equal placement.
    std::uint64_t version() const { return version_; }

private:
    friend class GameObject;

    struct Placement {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float scale = 1;
    };
    const Placement& World() const {
        if (worldStale_) Recompute();
        return world_;
    }
    void Recompute() const;
    // This transform and every descendant: their world placement must be worked out again.
    void Invalidate();

    GameObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    float localScale_ = 1;
    mutable Placement world_;
    // A stale transform's descendants are all stale too, so invalidating stops at the first stale one.
    mutable bool worldStale_ = true;
    std::uint64_t version_ = 1;
};

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Tag tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // The child of that name, or a descendant by relative path "A/B/C"; null when there is none.
    GameObject* Find(std::string_view relativePath) const;
    // "/Root/Child/Grandchild"
    std::string Path() const;
    // The same, appended to out (no allocation when out has room).
    void AppendPath(std::string& out) const;
    Scene* scene() const;

    // Moves this object under another parent (null: a root of its scene).
    void SetParent(GameObject* parent, bool keepWorldPosition = true);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = MakeComponent<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AddComponent(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    size_t componentCount() const { return components_.size(); }
    Component* component(size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    // The component registered under that type name (or a type standing in for it).
    Component* GetComponentByTypeName(std::string_view typeName) const;

    // Calls the handler registered under that name on every component of this object (and, for
    // Upwards, of each ancestor). No receiver is required.
    void SendMessage(std::string_view name, const Value& arg = {});
    void SendMessageUpwards(std::string_view name, const Value& arg = {});
    void BroadcastMessage(std::string_view name, const Value& arg = {});

    bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;

    void RefreshActive();  // recompute activeInHierarchy for this subtree and run the hooks
    void UpdateComponentState(Component& c);

    std::string name_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
