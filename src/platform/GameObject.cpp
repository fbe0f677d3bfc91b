#include "platform/GameObject.hpp"

#include "platform/Bind.hpp"
#include "platform/Scene.hpp"

namespace skypop {

// The per-frame passes read two of these a cache line; keep it that way.
static_assert(sizeof(GameObject) <= 32);

GameObject::GameObject(Scene& scene, ObjectTable& table, std::uint64_t id, std::string name,
                       GameObject* parent, bool isTemplate)
    : table_(&table),
      slot_(table.addObject()),
      scene_(&scene),
      d_(new Details{id, std::move(name), {}, parent, {}, {}, Lives::begin()}) {
    using namespace objectState;
    const bool parentActive = parent ? parent->activeInHierarchy() : true;
    table.state[slot_] =
        kActiveSelf | (parentActive ? kInHierarchy : 0) | (isTemplate ? kTemplate : 0);
    if (parent) parent->d_->children_.push_back(this);
}

GameObject::~GameObject() {
    Lives::end(d_->life_);
    table_->removeObject(slot_);
}

void GameObject::set(std::uint8_t bit, bool on) {
    std::uint8_t& s = table_->state[slot_];
    s = on ? static_cast<std::uint8_t>(s | bit) : static_cast<std::uint8_t>(s & ~bit);
}

GameObject& GameObject::setTag(std::string tag) {
    scene_->retag(*this, std::move(tag));
    return *this;
}

GameObject& GameObject::setScale(Vec3 scale) {
    table_->rescale(slot_, scale);
    return *this;
}

GameObject& GameObject::setActive(bool active) {
    if (active == activeSelf()) return *this;
    set(objectState::kActiveSelf, active);
    const bool wasActive = activeInHierarchy();
    refreshActiveInHierarchy(d_->parent_ ? d_->parent_->activeInHierarchy() : true);
    scene_->lookupsChanged();
    if (!wasActive && activeInHierarchy()) scene_->objectActivated(*this);
    return *this;
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    const bool active = parentActive && activeSelf();
    set(objectState::kInHierarchy, active);
    for (GameObject* child : d_->children_) child->refreshActiveInHierarchy(active);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    component->scene_ = scene_;
    component->slot_ = slot_;
    if (component->classInfo().hasContact) ++d_->contactHandlers_;
    Component& c = *component;
    d_->components_.push_back(std::move(component));
    scene_->registerComponent(c);
}

}  // namespace skypop
