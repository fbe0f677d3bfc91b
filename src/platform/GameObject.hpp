#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, position and scale, and
// its components. Objects are made by the scene (or copied from a template) and end by
// destruction at the end of a frame.
//
// The object is a handle of 48 bytes that holds what every per-frame pass reads, its position,
// its state and where its first collider is; the scene's ObjectTable keeps the handles in blocks by
// slot, side by side, with their scales and, apart, what only lookups and building need (names,
// tags, the hierarchy, the components).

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
    // Inline: balloons move every frame.
    // An object without a collider writes its centre to a spare place in the table, which
    // costs less than asking whether it has one.
    GameObject& setPosition(Vec3 position) {
        position_ = position;
        storeVec2(&firstCentre_->x, loadVec2(&position.x) + loadVec2(&firstOffset_.x));
        if (has(objectState::kMoreColliders)) table_->moveMoreColliders(firstCollider_, position);
        return *this;
    }
    // Game code moves objects as 2D points: the third coordinate becomes 0.
    GameObject& setPosition(float x, float y) { return setPosition(Vec3{x, y, 0}); }
    Vec3 scale() const { return table_->scale[slot_]; }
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

    Scene& scene() const { return *table_->scene; }
    Life life() const { return d().life; }

    // Where the engine keeps this object's hot data.
    ObjectTable& table() const { return *table_; }
    std::uint32_t slot() const { return slot_; }

private:
    friend class Scene;
    friend class ObjectTable;
    friend class Contacts;
    ObjectDetails& d() const { return *table_->details[slot_]; }
    bool has(std::uint8_t bit) const { return (state_ & bit) != 0; }
    void set(std::uint8_t bit, bool on);
    void refreshActiveInHierarchy(bool parentActive);

    // What a move reads and writes first, together.
    Vec3 position_;
    std::uint32_t firstCollider_ = ObjectTable::kNone;  // in the table
    Vec2 firstOffset_;   // that collider's offset, as the table has it
    Vec2* firstCentre_;  // and its box's centre there, or the table's spare
    ObjectTable* table_;
    std::uint32_t slot_;
    std::uint8_t state_ = 0;
};

inline GameObject& ObjectTable::object(std::uint32_t slot) const {
    return *std::launder(static_cast<GameObject*>(place(slot)));
}

}  // namespace skypop
