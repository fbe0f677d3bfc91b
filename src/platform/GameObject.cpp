#include "platform/GameObject.hpp"

#include "platform/Bind.hpp"
#include "platform/Scene.hpp"

namespace skypop {

// The per-frame passes read one line of every object; keep it that way.
static_assert(sizeof(GameObject) <= 64);

GameObject::GameObject(Scene& scene, std::uint64_t id, std::string name, GameObject* parent,
                       bool isTemplate)
    : activeInHierarchy_(parent ? parent->activeInHierarchy_ : true),
      isTemplate_(isTemplate),
      scene_(scene),
      id_(id),
      d_(new Details{std::move(name), {}, parent, {}, {}, std::make_shared<const char>('\0')}) {
    if (d_->parent_) d_->parent_->d_->children_.push_back(this);
}

GameObject::~GameObject() = default;

GameObject& GameObject::setTag(std::string tag) {
    scene_.retag(*this, std::move(tag));
    return *this;
}

GameObject& GameObject::setScale(Vec3 scale) {
    scale_ = scale;
    return *this;
}

GameObject& GameObject::setActive(bool active) {
    if (active == activeSelf_) return *this;
    activeSelf_ = active;
    const bool wasActive = activeInHierarchy_;
    refreshActiveInHierarchy(d_->parent_ ? d_->parent_->activeInHierarchy_ : true);
    scene_.lookupsChanged();
    if (!wasActive && activeInHierarchy_) scene_.objectActivated(*this);
    return *this;
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (GameObject* child : d_->children_) child->refreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    component->scene_ = &scene_;
    if (component->classInfo().hasContact) ++contactHandlers_;
    Component& c = *component;
    d_->components_.push_back(std::move(component));
    scene_.registerComponent(c);
}

}  // namespace skypop
