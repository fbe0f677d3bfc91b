/*
 * Changes an object's state while keeping the world's records in step with it. State bits pass
 * through set(), which reports to the world whether the object was live before; tags, scales and
 * components are handed to the world, which stores them apart from the handle.
 */
#include "platform/GameObject.hpp"

#include "platform/Bind.hpp"
#include "platform/Scene.hpp"

namespace skypop {

// The per-frame passes read these one after another; keep them small.
static_assert(sizeof(GameObject) <= 16);

GameObject::GameObject(GameObject* parent, bool isTemplate) {
    using namespace objectState;
    // An object without a parent counts as having an active one.
    const bool parentActive = parent ? parent->activeInHierarchy() : true;
    state_ =
        withLive(kActiveSelf | (parentActive ? kInHierarchy : 0) | (isTemplate ? kTemplate : 0));
}

void GameObject::set(std::uint8_t bit, bool on) {
    const bool wasLive = live();
    state_ = objectState::withLive(on ? static_cast<std::uint8_t>(state_ | bit)
                                      : static_cast<std::uint8_t>(state_ & ~bit));
    world().stateChanged(*this, wasLive);
}

GameObject& GameObject::setTag(std::string tag) {
    world().retag(*this, std::move(tag));
    return *this;
}

GameObject& GameObject::setScale(Vec3 scale) {
    world().setScale(*this, scale);
    return *this;
}

GameObject& GameObject::setActive(bool active) {
    if (active == activeSelf()) return *this;
    set(objectState::kActiveSelf, active);
    // Read before the refresh, so that only a real change to active reports an activation;
    // switching on a child of an inactive parent doesn't.
    const bool wasActive = activeInHierarchy();
    refreshActiveInHierarchy(d().parent ? d().parent->activeInHierarchy() : true);
    if (!wasActive && activeInHierarchy()) scene().objectActivated(*this);
    return *this;
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    const bool active = parentActive && activeSelf();
    set(objectState::kInHierarchy, active);
    // A child switched off itself stays inactive, and so does all below it.
    for (GameObject* child : d().children.items()) child->refreshActiveInHierarchy(active);
}

void GameObject::attach(ComponentPtr component) {
    world().attach(*this, std::move(component));
}

}  // namespace skypop
