#include "platform/GameObject.hpp"

#include "platform/Bind.hpp"
#include "platform/Scene.hpp"

namespace skypop {

// The per-frame passes read these one after another; keep them small.
static_assert(sizeof(GameObject) <= ObjectTable::kCellBytes);
// A component keeps a flag in the lowest bit of its object's address.
static_assert(alignof(GameObject) >= 2);

GameObject::GameObject(ObjectTable& table, std::uint32_t slot, std::uint64_t id, std::string name,
                       GameObject* parent, bool isTemplate) {
    table.details[slot].reset(
        new ObjectDetails{id, std::move(name), {}, parent, {}, {}, {}, Lives::begin()});
    using namespace objectState;
    const bool parentActive = parent ? parent->activeInHierarchy() : true;
    state_ =
        withLive(kActiveSelf | (parentActive ? kInHierarchy : 0) | (isTemplate ? kTemplate : 0));
    if (parent) parent->d().children.push_back(this);
}

// The colliders leave the table before the components that they are go.
GameObject::~GameObject() {
    Lives::end(d().life);
    ObjectTable& t = table();
    const std::uint32_t slot = this->slot();
    while (t.firstCollider[slot] != ObjectTable::kNone) t.removeCollider(t.firstCollider[slot]);
    t.details[slot].reset();
}

void GameObject::set(std::uint8_t bit, bool on) {
    const bool wasLive = live();
    state_ = objectState::withLive(on ? static_cast<std::uint8_t>(state_ | bit)
                                      : static_cast<std::uint8_t>(state_ & ~bit));
    table().objectChanged(slot(), state_);
    if (live() != wasLive) scene().livenessChanged(*this);
}

GameObject& GameObject::setTag(std::string tag) {
    scene().retag(*this, std::move(tag));
    return *this;
}

GameObject& GameObject::setScale(Vec3 scale) {
    ObjectTable& t = table();
    t.scale[slot()] = scale;
    for (std::uint32_t c = t.firstCollider[slot()]; c != ObjectTable::kNone; c = t.info[c].next) {
        t.refreshCollider(c);
    }
    return *this;
}

GameObject& GameObject::setActive(bool active) {
    if (active == activeSelf()) return *this;
    set(objectState::kActiveSelf, active);
    const bool wasActive = activeInHierarchy();
    refreshActiveInHierarchy(d().parent ? d().parent->activeInHierarchy() : true);
    if (!wasActive && activeInHierarchy()) scene().objectActivated(*this);
    return *this;
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    const bool active = parentActive && activeSelf();
    set(objectState::kInHierarchy, active);
    for (GameObject* child : d().children) child->refreshActiveInHierarchy(active);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->object_ = reinterpret_cast<std::uintptr_t>(this);
    if (component->classInfo().hasContact) {
        ++d().contactHandlers;
        set(objectState::kHandlesContacts, true);
    }
    Component& c = *component;
    d().components.push_back(std::move(component));
    d().orders.push_back(0);
    scene().registerComponent(c);
}

}  // namespace skypop
