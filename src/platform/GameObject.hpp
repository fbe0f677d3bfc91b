#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, position and scale, and
// its components. Objects are made by the scene (or copied from a template) and end by
// destruction at the end of a frame.
//
// The object is a handle of 16 bytes that holds what every per-frame pass reads, its position and
// its state; the scene's ObjectTable keeps the handles in blocks by slot, side by side, and apart
// from them, by slot, their scales, their first colliders and what only lookups and building need
// (names, tags, the hierarchy, the components). The handle finds its table and slot from where
// it is in its block.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/ObjectTable.hpp"
#include "platform/Pool.hpp"
#include "platform/Ref.hpp"
#include "platform/Vec.hpp"

namespace skypop {

class Scene;
class GameObject;

// What only building and lookups need, apart from the slot's hot data.
struct ObjectDetails {
    SKYPOP_POOLED
    std::uint64_t id;
    std::string name;
    std::string tag;
    GameObject* parent;
    std::vector<GameObject*> children;
    std::vector<std::unique_ptr<Component>> components;
    // Beside each component, where it came among its class's components in the scene.
    std::vector<std::uint32_t> orders;
    Life life;
    int contactHandlers = 0;
    bool named = false;  // in the scene's index by name
};

class GameObject {
public:
    // Made in its slot's place in the table (see Scene::make).
    GameObject(ObjectTable& table, std::uint32_t slot, std::uint64_t id, std::string name,
               GameObject* parent, bool isTemplate);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::uint64_t id() const { return d().id; }
    const std::string& name() const { return d().name; }
    const std::string& tag() const { return d().tag; }
    GameObject& setTag(std::string tag);

    bool activeSelf() const { return has(objectState::kActiveSelf); }
    bool activeInHierarchy() const { return has(objectState::kInHierarchy); }
    // Activating an object starts its components that have not started yet.
    GameObject& setActive(bool active);

    bool isTemplate() const { return has(objectState::kTemplate); }
    bool dying() const { return has(objectState::kDying); }
    // Set during the end of the frame in which a dying object is removed.
    bool dead() const { return has(objectState::kDead); }
    bool hasContactHandler() const { return d().contactHandlers > 0; }
    // In play: not a template, not being destroyed, active with all its ancestors. Only such
    // objects are updated, tapped, touched and found.
    bool live() const { return has(objectState::kLive); }

    Vec3 position() const { return position_; }
    // Inline: balloons move every frame. The colliders' boxes read the position from here.
    GameObject& setPosition(Vec3 position) {
        position_ = position;
        return *this;
    }
    // Game code moves objects as 2D points: the third coordinate becomes 0.
    GameObject& setPosition(float x, float y) { return setPosition(Vec3{x, y, 0}); }
    Vec3 scale() const { return table().scale[slot()]; }
    GameObject& setScale(Vec3 scale);

    GameObject* parent() const { return d().parent; }
    const std::vector<GameObject*>& children() const { return d().children; }

    template <class T>
    T& add() {
        auto owned = std::make_unique<T>();
        T& component = *owned;
        attach(std::move(owned));
        return component;
    }
    // The first component of this object that is a T (or derives from it), or nullptr.
    // (Defined with Behaviour, in Bind.hpp.)
    template <class T>
    T* get() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return d().components; }
    void attach(std::unique_ptr<Component> component);

    Scene& scene() const { return *table().scene; }
    Life life() const { return d().life; }

    // Where the engine keeps this object's hot data.
    ObjectTable& table() const { return ObjectTable::of(this); }
    std::uint32_t slot() const { return ObjectTable::slotOf(this); }

private:
    friend class Scene;
    friend class ObjectTable;
    friend class Contacts;
    ObjectDetails& d() const { return *table().details[slot()]; }
    bool has(std::uint8_t bit) const { return (state_ & bit) != 0; }
    void set(std::uint8_t bit, bool on);
    void refreshActiveInHierarchy(bool parentActive);

    Vec3 position_;
    std::uint8_t state_ = 0;
};

inline GameObject& ObjectTable::object(std::uint32_t slot) const {
    return *std::launder(static_cast<GameObject*>(place(slot)));
}

}  // namespace skypop
