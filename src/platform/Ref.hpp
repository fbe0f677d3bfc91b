#pragma once
// A reference from one component to a scene object or to another component. It never
// dangles: once the target's object is gone, get() returns nullptr, so a destroyed panel or
// label makes the step that needed it do nothing. It holds its target's world and handle, and
// reads from the world whether the handle's generation is still the slot's.

#include "platform/World.hpp"

namespace skypop {

class GameObject;
class Component;

// Where a reference's target lives, and its handle there.
struct RefTarget {
    const World* world = nullptr;
    Handle handle;
};
RefTarget refTargetOf(const GameObject& object);
RefTarget refTargetOf(const Component& component);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : ptr_(target) {  // NOLINT: implicit, so scenes can assign `field = &label`
        if (target) to_ = refTargetOf(*target);
    }

    T* get() const { return to_.world && to_.world->alive(to_.handle) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The pointer as it was set, alive or not: template copies remap it.
    T* target() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    RefTarget to_;
};

}  // namespace skypop
