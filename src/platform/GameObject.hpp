#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, position and scale, and
// its components. Objects are made by the scene (or copied from a template) and end by
// destruction at the end of a frame.
//
// The object is a handle: its position, scale and state live in the scene's ObjectTable at its
// slot, where the per-frame loops read them side by side; what only lookups and building
// need (names, tags, the hierarchy, the components) lives apart.

#include <cstdint>
#include <memory>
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

class GameObject {
public:
    SKYPOP_POOLED
    GameObject(Scene& scene, ObjectTable& table, std::uint64_t id, std::string name,
               GameObject* parent, bool isTemplate);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::uint64_t id() const { return d_->id_; }
    const std::string& name() const { return d_->name_; }
    const std::string& tag() const { return d_->tag_; }
    GameObject& setTag(std::string tag);

    bool activeSelf() const { return has(objectState::kActiveSelf); }
    bool activeInHierarchy() const { return has(objectState::kInHierarchy); }
    // Activating an object starts its components that have not started yet.
    GameObject& setActive(bool active);

    bool isTemplate() const { return has(objectState::kTemplate); }
    bool dying() const { return has(objectState::kDying); }
    // Set during the end of the frame in which a dying object is removed.
    bool dead() const { return has(objectState::kDead); }
    bool hasContactHandler() const { return d_->contactHandlers_ > 0; }
    // In play: not a template, not being destroyed, active with all its ancestors. Only such
    // objects are updated, tapped, touched and found.
    bool live() const { return table_->live(slot_); }

    Vec3 position() const { return table_->position[slot_]; }
    GameObject& setPosition(Vec3 position) {
        table_->moveTo(slot_, position);
        return *this;
    }
    // Game code moves objects as 2D points: the third coordinate becomes 0.
    GameObject& setPosition(float x, float y) { return setPosition(Vec3{x, y, 0}); }
    Vec3 scale() const { return table_->scale[slot_]; }
    GameObject& setScale(Vec3 scale);

    GameObject* parent() const { return d_->parent_; }
    const std::vector<GameObject*>& children() const { return d_->children_; }

    template <class T>
    T& add() {
        auto owned = std::make_unique<T>();
        T& component = *owned;
        attach(std::move(owned));
        return component;
    }
    // The first component of this object that is a T (or derives from it), or nullptr.
    template <class T>
    T* get() const {
        for (const auto& c : d_->components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return d_->components_; }
    void attach(std::unique_ptr<Component> component);

    Scene& scene() const { return *scene_; }
    Life life() const { return d_->life_; }

    // Where the engine keeps this object's hot data.
    ObjectTable& table() const { return *table_; }
    std::uint32_t slot() const { return slot_; }

private:
    friend class Scene;
    bool has(std::uint8_t bit) const { return (table_->state[slot_] & bit) != 0; }
    void set(std::uint8_t bit, bool on);
    void refreshActiveInHierarchy(bool parentActive);

    // Read by every per-frame pass: the handle itself, at the front.
    ObjectTable* table_;
    std::uint32_t slot_;
    Scene* scene_;

    struct Details {
        std::uint64_t id_;
        std::string name_;
        std::string tag_;
        GameObject* parent_;
        std::vector<GameObject*> children_;
        std::vector<std::unique_ptr<Component>> components_;
        Life life_;
        int contactHandlers_ = 0;
        bool named_ = false;  // in the scene's index by name
    };
    std::unique_ptr<Details> d_;
};

}  // namespace skypop
