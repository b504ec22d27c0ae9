/*
 * Keeps a tree of objects in which a parent owns its children and a scene owns the roots, and
 * carries placement and activity down that tree. A change of placement only marks the subtree
 * stale; the next read works the world values out from the parent's. A change of activity goes
 * through RefreshActive to UpdateComponentState, which decides when a component gets Awake,
 * OnEnable and OnDisable. SetParent touches both: it moves ownership first, then placement, then
 * activity, so hooks run on a finished tree.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace engine {

Vec3 ToEulerDegrees(const Quat& q) {
    // Inverse of yaw * pitch * roll (Y, then X, then Z applied to the vector last-to-first).
    const glm::mat3 m = glm::mat3_cast(q);
    // The third column of yaw * pitch * roll is (sin yaw cos pitch, -sin pitch, cos yaw cos
    // pitch), so pitch comes from its middle entry. Rounding can push that entry just past 1,
    // where asin would give NaN, hence the clamp.
    float pitch = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
    float yaw, roll;
    if (std::abs(m[2][1]) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of straight up or down, cos pitch is nearly 0 and yaw and roll
        // turn about the same axis. Roll is fixed at 0 and the first column, then (cos yaw, 0,
        // -sin yaw), gives the whole turn as yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    auto wrap = [](float deg) {
        // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below.
        deg = std::fmod(deg, 360.0f);
        return deg < 0 ? deg + 360.0f : deg;
    };
    return {wrap(glm::degrees(pitch)), wrap(glm::degrees(yaw)), wrap(glm::degrees(roll))};
}

// ---- Transform ----------------------------------------------------------------------------------

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// Writing the value a transform already has changes nothing, so it keeps its version: characters
// that face or place themselves every frame cost nothing downstream while they stand still.
void Transform::SetLocalPosition(const Vec3& local) {
    if (local == localPosition_) return;
    localPosition_ = local;
    Invalidate();
}

void Transform::SetLocalRotation(const Quat& local) {
    if (local == localRotation_) return;
    localRotation_ = local;
    Invalidate();
}

void Transform::SetLocalScale(float local) {
    if (local == localScale_) return;
    localScale_ = local;
    Invalidate();
}

// The version rises even when the transform is already stale, as its local values did change. The
// walk may stop there because Recompute freshens the ancestors first: a fresh transform never sits
// below a stale one.
void Transform::Invalidate() {
    ++version_;
    if (worldStale_) return;
    worldStale_ = true;
    for (size_t i = 0; i < owner_.childCount(); ++i) owner_.child(i)->transform_.Invalidate();
}

void Transform::Recompute() const {
    if (const Transform* p = parent()) {
        // World() on the parent recomputes it if stale, and so on up to the root. With the parent
        // at x = 10 and scale 2, a local x of 3 lands at 10 + 3 * 2 = 16.
        const Placement& pw = p->World();
        world_.position = pw.position + pw.rotation * (localPosition_ * pw.scale);
        world_.rotation = pw.rotation * localRotation_;
        world_.scale = pw.scale * localScale_;
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    worldStale_ = false;
}

void Transform::SetPosition(const Vec3& world) {
    if (world == position()) return;
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
    if (world == rotation()) return;
    const Transform* p = parent();
    // Normalizing keeps rounding in the inverse and product from building up in the stored
    // rotation over many calls.
    SetLocalRotation(glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

Vec3 Transform::eulerAngles() const { return ToEulerDegrees(rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(EulerDegrees(degrees)); }
Vec3 Transform::localEulerAngles() const { return ToEulerDegrees(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }

Vec3 Transform::TransformPoint(const Vec3& local) const {
    const Placement& w = World();
    return w.position + w.rotation * (local * w.scale);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Placement& w = World();
    const float s = w.scale;
    const Vec3 d = glm::inverse(w.rotation) * (world - w.position);
    // A zero scale cannot be undone, so the offset is returned unrotated but undivided instead of
    // as infinities or NaN.
    return s != 0 ? d / s : d;
}

void Transform::LookAt(const Vec3& worldTarget) {
    const Vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction. LookRotation would answer with the
    // identity, so returning here keeps the present facing.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir));
}

void Transform::SetParent(Transform* parent, bool keepWorldPosition) {
    owner_.SetParent(parent ? &parent->gameObject() : nullptr, keepWorldPosition);
}

// ---- GameObject ---------------------------------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

// Members would otherwise be destroyed in reverse order of declaration, components before
// children.
GameObject::~GameObject() {
    // Children first, so their components see a live parent while they go.
    children_.clear();
    components_.clear();
}

// Only a root holds the scene pointer, so this climbs to the root; the result is null for a tree
// that no scene has taken in.
Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

std::string GameObject::Path() const {
    std::string path;
    for (const GameObject* g = this; g; g = g->parent_) path = "/" + g->name_ + path;
    return path;
}

// Recurses to the root before appending, so names come out root first without the temporary
// strings Path() builds.
void GameObject::AppendPath(std::string& out) const {
    if (parent_) parent_->AppendPath(out);
    out += '/';
    out += name_;
}

// Empty segments are skipped, so "/A//B/" finds the same object as "A/B", and an empty path
// returns this object. Among children of the same name the first one not pending destruction wins.
GameObject* GameObject::Find(std::string_view relativePath) const {
    const GameObject* cur = this;
    size_t pos = 0;
    while (pos <= relativePath.size() && cur) {
        size_t slash = relativePath.find('/', pos);
        std::string_view seg = relativePath.substr(pos, slash == std::string_view::npos ? std::string_view::npos
                                                                                        : slash - pos);
        if (!seg.empty()) {
            const GameObject* next = nullptr;
            // "[2]" picks the child at index 2, whatever its name. Text that is not wholly a
            // number, or an index past the end, leaves next null and ends the search.
            if (seg.size() > 2 && seg.front() == '[' && seg.back() == ']') {
                size_t index = 0;
                auto inner = seg.substr(1, seg.size() - 2);
                auto [p, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), index);
                if (ec == std::errc() && p == inner.data() + inner.size()) next = cur->child(index);
            } else {
                for (auto& ch : cur->children_)
                    if (ch->name_ == seg && !ch->pendingDestroy_) {
                        next = ch.get();
                        break;
                    }
            }
            cur = next;
        }
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive();
}

// The parent's flag must be up to date before this runs, which is why the object settles its own
// flag before visiting its children. A root counts as active only in a live scene. Hooks may add
// components or children, so both loops use an index and read the size again on each pass.
void GameObject::RefreshActive() {
    const Scene* s = scene();
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (s && s->live());
    activeInHierarchy_ = activeSelf_ && parentActive && !pendingDestroy_;
    for (size_t i = 0; i < components_.size(); ++i) UpdateComponentState(*components_[i]);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

// Brings one component in line with its object and its own flags; calling it again with nothing
// changed fires no hook. Awake needs only an active object, so a disabled component gets it too,
// while OnEnable also needs the component enabled.
void GameObject::UpdateComponentState(Component& c) {
    const bool objectActive = activeInHierarchy_;
    if (objectActive && !c.awoken_ && !c.pendingDestroy_) {
        // The flag is set before the hook, here and for inWorld_ below, so a hook that leads back
        // into this method does not fire a second time.
        c.awoken_ = true;
        c.Awake();
    }
    // Read afresh, not from objectActive, because Awake may have switched off the object or the
    // component.
    const bool want = activeInHierarchy_ && c.enabled_ && !c.pendingDestroy_;
    if (want && !c.inWorld_) {
        c.inWorld_ = true;
        c.OnEnable();
        if (!c.started_ && Engine::HasCurrent()) Engine::Current().QueueStart(c);
    } else if (!want && c.inWorld_) {
        c.inWorld_ = false;
        c.OnDisable();
    }
    // Routines stop with the object's activity, not with the component's enabled flag: disabling a
    // component alone leaves them running here.
    if (!activeInHierarchy_ && Engine::HasCurrent()) Engine::Current().StopRoutines(c);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    // Climbing from the new parent finds this object if it is an ancestor of it, or the new parent
    // itself; such a move would make a loop that owns itself.
    for (GameObject* g = newParent; g; g = g->parent_)
        if (g == this) {
            Log::Error("SetParent: '" + Path() + "' cannot become a child of its own descendant");
            return;
        }
    // Must be read while the old parent is still in place. Reading also makes the transform fresh,
    // so the Invalidate below does reach the descendants.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    const float worldScale = transform_.lossyScale();
    Scene* oldScene = scene();

    // Holds ownership between the two lists; erasing the entry without it would destroy this
    // object in the middle of its own method.
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& from) {
        auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
        if (it != from.end()) {
            self = std::move(*it);
            from.erase(it);
        }
    };
    if (parent_)
        take(parent_->children_);
    else if (oldScene)
        take(oldScene->roots_);
    if (!self) {
        Log::Error("SetParent: '" + Path() + "' is not owned by a scene");
        return;
    }
    parent_ = newParent;
    if (newParent) {
        scene_ = nullptr;
        newParent->children_.push_back(std::move(self));
    } else {
        scene_ = oldScene;
        oldScene->roots_.push_back(std::move(self));
    }
    transform_.Invalidate();  // the placement now follows another parent
    if (keepWorldPosition) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        // A world scale of 3 under a parent of scale 2 needs a local scale of 1.5. Under a parent
        // of scale 0 no local value can restore it, so the world scale is stored as it is.
        const float ps = newParent ? newParent->transform_.lossyScale() : 1.0f;
        transform_.SetLocalScale(ps != 0 ? worldScale / ps : worldScale);
    }
    if (Engine::HasCurrent()) Engine::Current().NoteHierarchyChanged();
    RefreshActive();
}

// The owner is set before the state update because Awake and OnEnable may run inside this call.
// The returned reference survives growth of the list, which holds pointers.
Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    if (Engine::HasCurrent()) Engine::Current().NoteHierarchyChanged();
    UpdateComponentState(c);
    return c;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    const Registry& reg = Registry::Get();
    for (auto& c : components_) {
        if (c->pendingDestroy_) continue;
        if (const TypeInfo* t = reg.Of(*c); t && t->IsA(typeName)) return c.get();
    }
    return nullptr;
}

void GameObject::SendMessage(std::string_view name, const Value& arg) {
    const Registry& reg = Registry::Get();
    // Handlers may add or remove components; walk by index over what was there.
    const size_t n = components_.size();
    // The first bound leaves out components added by a handler, the second guards against a list
    // that has shrunk.
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.pendingDestroy_) reg.Call(c, name, arg);
    }
}

void GameObject::SendMessageUpwards(std::string_view name, const Value& arg) {
    for (GameObject* g = this; g; g = g->parent_) g->SendMessage(name, arg);
}

void GameObject::BroadcastMessage(std::string_view name, const Value& arg) {
    SendMessage(name, arg);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->BroadcastMessage(name, arg);
}

// ---- Component ----------------------------------------------------------------------------------

Component::~Component() {
    // The engine may already be gone when the last components die. The derived part is destroyed
    // by now, so no override of OnDisable can be reached from here.
    if (Engine::HasCurrent()) {
        Engine::Current().StopRoutines(*this);
        Engine::Current().ForgetComponent(*this);
    }
}

Transform& Component::transform() const { return owner_->transform(); }

// Before the component has an owner only the flag is kept; AddComponent acts on it later.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->UpdateComponentState(*this);
}

// Needs an active object but not an enabled component, matching UpdateComponentState. A refusal is
// logged and returns 0.
RoutineId Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   (owner_ ? owner_->name() : std::string("?")) + "' is inactive!");
        return 0;
    }
    return Engine::Current().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (Engine::HasCurrent()) Engine::Current().StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (Engine::HasCurrent()) Engine::Current().StopRoutines(*this);
}

const std::string& Component::TypeName() const {
    // Static, so the reference returned for an unregistered type stays valid.
    static const std::string none;
    const TypeInfo* t = Registry::Get().Of(*this);
    return t ? t->name : none;
}

}  // namespace engine
