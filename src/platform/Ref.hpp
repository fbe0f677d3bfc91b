#pragma once
// A reference from one component to a scene object or to another component. It never
// dangles: once the target's object is gone, get() returns nullptr, so a destroyed panel or
// label makes the step that needed it do nothing.

#include <cstdint>
#include <vector>

namespace skypop {

class GameObject;
class Component;

// Every object has a life: an index, and the generation of that index it was given. When the
// object goes its index moves on a generation, so a reference holding the old one reads the
// object as gone even after a new object has taken the index (the scheme of Godot's ObjectDB).
// Objects live on the main thread only, and so does this table.
struct Life {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no object
};

class Lives {
public:
    static Life begin();
    static void end(Life life);
    static bool alive(Life life) {
        return life.generation != 0 && generations_[life.index] == life.generation;
    }

private:
    static inline std::vector<std::uint32_t> generations_;  // by index: the current one
    static inline std::vector<std::uint32_t> free_;
};

Life lifeOf(const GameObject& object);
Life lifeOf(const Component& component);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : ptr_(target) {  // NOLINT: implicit, so scenes can assign `field = &label`
        if (target) life_ = lifeOf(*target);
    }

    T* get() const { return Lives::alive(life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The pointer as it was set, alive or not: template copies remap it.
    T* target() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    Life life_;
};

}  // namespace skypop
