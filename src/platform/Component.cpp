#include "platform/Component.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"

namespace skypop {

// The per-frame loop reads one of these after another; keep it small.
static_assert(sizeof(Component) <= 24);

PrefStore& Component::prefs() const {
    return engine().prefs();
}
Random& Component::random() const {
    return engine().random();
}
AdNetwork& Component::ads() const {
    return engine().ads();
}
double Component::time() const {
    return engine().time();
}
void Component::log(std::string line) const {
    engine().log().write(std::move(line));
}

GameObject* Component::instantiate(const Ref<GameObject>& original, Vec3 position) const {
    GameObject* source = original.get();
    return source ? scene().instantiate(*source, position) : nullptr;
}

void Component::destroy(GameObject& target) const {
    target.scene().destroy(target);
}

void Component::postEvent(EventKind kind, const GameObject& subject) const {
    engine().postEvent(kind, subject);
}

void Component::invokeRepeating(std::function<void()> fn, double firstDelay, double interval,
                                std::function<bool()> counts) {
    scene().timers().add(*this, std::move(fn), time() + firstDelay, interval, std::move(counts));
}

void Component::wakeAt(double gameTime) const {
    engine().wakeAt(gameTime);
}

void Component::loadScene(const std::string& name) const {
    engine().loadScene(name);
}
void Component::loadScene(int buildIndex) const {
    engine().loadScene(buildIndex);
}
void Component::quit() const {
    engine().quit();
}

RefTarget refTargetOf(const GameObject& object) {
    const World& world = object.world();
    return {&world, world.handleOf(object)};
}
RefTarget refTargetOf(const Component& component) {
    return refTargetOf(component.object());
}

}  // namespace skypop
