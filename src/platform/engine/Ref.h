#pragma once
#include <memory>

namespace engine {

// Base of everything a scene can hold by reference. Each object owns a liveness token; references
// share it, so a reference to a destroyed object reads as null instead of dangling.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive_ = false; }

    bool Alive() const { return *alive_; }
    const std::shared_ptr<bool>& LifeToken() const { return alive_; }

protected:
    void MarkDestroyed() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A non-owning reference that turns null when its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), token_(p ? p->LifeToken() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return (ptr_ && token_ && *token_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> token_;
};

}  // namespace engine
