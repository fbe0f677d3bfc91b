#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, position and scale, and
// its components. Objects are made by the scene (or copied from a template) and end by
// destruction at the end of a frame.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Pool.hpp"
#include "platform/Vec.hpp"

namespace skypop {

class Scene;

class GameObject {
public:
    SKYPOP_POOLED
    GameObject(Scene& scene, std::uint64_t id, std::string name, GameObject* parent,
               bool isTemplate);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::uint64_t id() const { return id_; }
    const std::string& name() const { return d_->name_; }
    const std::string& tag() const { return d_->tag_; }
    GameObject& setTag(std::string tag);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating an object starts its components that have not started yet.
    GameObject& setActive(bool active);

    bool isTemplate() const { return isTemplate_; }
    bool dying() const { return dying_; }
    // Set during the end of the frame in which a dying object is removed.
    bool dead() const { return dead_; }
    bool hasContactHandler() const { return contactHandlers_ > 0; }
    // In play: not a template, not being destroyed, active with all its ancestors. Only such
    // objects are updated, tapped, touched and found.
    bool live() const { return activeInHierarchy_ && !dying_ && !isTemplate_; }

    Vec3 position() const { return position_; }
    GameObject& setPosition(Vec3 position) {
        position_ = position;
        return *this;
    }
    // Game code moves objects as 2D points: the third coordinate becomes 0.
    GameObject& setPosition(float x, float y) { return setPosition(Vec3{x, y, 0}); }
    Vec3 scale() const { return scale_; }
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

    Scene& scene() const { return scene_; }
    std::weak_ptr<const void> life() const { return d_->life_; }

private:
    friend class Scene;
    void refreshActiveInHierarchy(bool parentActive);

    // Read by every per-frame pass: kept together at the front of the object.
    Vec3 position_;
    Vec3 scale_{1, 1, 1};
    bool activeInHierarchy_ = true;
    bool dying_ = false;
    bool isTemplate_;
    bool dead_ = false;
    bool activeSelf_ = true;
    int contactHandlers_ = 0;

    Scene& scene_;
    std::uint64_t id_;

    // Everything else lives apart, so that a hundred thousand objects' hot parts fit in cache.
    struct Details {
        std::string name_;
        std::string tag_;
        GameObject* parent_;
        std::vector<GameObject*> children_;
        std::vector<std::unique_ptr<Component>> components_;
        std::shared_ptr<const char> life_;
    };
    std::unique_ptr<Details> d_;
};

}  // namespace skypop
