#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, position and scale, and
// its components. Objects are made by the scene (or copied from a template) and end by
// destruction at the end of a frame.
//
// The object is a handle of 16 bytes that holds what every per-frame pass reads, its position and
// its state; the scene's World keeps the handles in blocks by slot, side by side, and apart from
// them, by slot, their generations, scales, colliders and what only lookups and building need
// (names, tags, the hierarchy, the components).

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Vec.hpp"
#include "platform/World.hpp"

namespace skypop {

class Scene;
class GameObject;

class GameObject {
public:
    // Made by the world in its slot's place (see World::create).
    GameObject(GameObject* parent, bool isTemplate);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::uint64_t id() const { return d().id; }
    const std::string& name() const { return *d().name; }
    const std::string& tag() const { return *d().tag; }
    GameObject& setTag(std::string tag);

    bool activeSelf() const { return has(objectState::kActiveSelf); }
    bool activeInHierarchy() const { return has(objectState::kInHierarchy); }
    // Activating an object starts its components that have not started yet.
    GameObject& setActive(bool active);

    bool isTemplate() const { return has(objectState::kTemplate); }
    bool dying() const { return has(objectState::kDying); }
    // Set during the end of the frame in which a dying object is removed.
    bool dead() const { return has(objectState::kDead); }
    bool hasContactHandler() const { return has(objectState::kHandlesContacts); }
    // In play: not a template, not being destroyed, active with all its ancestors. Only such
    // objects are updated, tapped, touched and found.
    bool live() const { return has(objectState::kLive); }

    Vec3 position() const { return position_; }
    // Where the position is kept: the colliders' boxes read it from there.
    const Vec3* positionInPlace() const { return &position_; }
    // Inline: balloons move every frame.
    GameObject& setPosition(Vec3 position) {
        position_ = position;
        return *this;
    }
    // Game code moves objects as 2D points: the third coordinate becomes 0.
    GameObject& setPosition(float x, float y) { return setPosition(Vec3{x, y, 0}); }
    Vec3 scale() const { return world().scale(*this); }
    GameObject& setScale(Vec3 scale);

    GameObject* parent() const { return d().parent; }
    std::span<GameObject* const> children() const { return d().children.items(); }

    template <class T>
    T& add() {
        ComponentPtr owned = makeComponent<T>(world());
        T& component = static_cast<T&>(*owned);
        attach(std::move(owned));
        return component;
    }
    // The first component of this object that is a T (or derives from it), or nullptr.
    // (Defined with Behaviour, in Bind.hpp.)
    template <class T>
    T* get() const;
    std::span<const Attached> components() const { return d().components.items(); }
    void attach(ComponentPtr component);

    Scene& scene() const { return world().scene(); }
    World& world() const { return World::of(*this); }
    Handle handle() const { return world().handleOf(*this); }
    std::uint8_t state() const { return state_; }

    // The world changes the state bits it owns: dying, dead, handling contacts.
    void set(std::uint8_t bit, bool on, World::Key) { set(bit, on); }

private:
    ObjectDetails& d() const { return world().details(*this); }
    bool has(std::uint8_t bit) const { return (state_ & bit) != 0; }
    void set(std::uint8_t bit, bool on);
    void refreshActiveInHierarchy(bool parentActive);

    Vec3 position_;
    std::uint8_t state_ = 0;
};

// Inline: balloons ask at every frame.
inline Scene& Component::scene() const {
    return object().scene();
}

}  // namespace skypop
