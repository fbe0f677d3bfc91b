#pragma once
// A reference from one component to a scene object or to another component. It never
// dangles: once the target's object is gone, get() returns nullptr, so a destroyed panel or
// label makes the step that needed it do nothing.

#include <memory>

namespace skypop {

class GameObject;
class Component;

std::weak_ptr<const void> lifeOf(const GameObject& object);
std::weak_ptr<const void> lifeOf(const Component& component);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : ptr_(target) {  // NOLINT: implicit, so scenes can assign `field = &label`
        if (target) life_ = lifeOf(*target);
    }

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The pointer as it was set, alive or not: template copies remap it.
    T* target() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace skypop
