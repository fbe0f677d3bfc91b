#pragma once
// The base of every component: the hooks the engine calls, and the services a component
// reaches through its object and scene.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/Events.hpp"
#include "platform/Ref.hpp"
#include "platform/Vec.hpp"
#include "platform/World.hpp"

namespace skypop {

class AdNetwork;
class AudioDevice;
class Engine;
class GameObject;
class Log;
class PrefStore;
class Random;
class Scene;
struct ClassInfo;

class Component {
public:
    Component() = default;
    // A copy belongs to no object until it is attached; it starts afresh.
    Component(const Component&) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Hooks. start: before the first frame, at first activation, or right after a copy.
    virtual void start() {}
    virtual void update() {}
    virtual void onTap() {}
    virtual void onContact(GameObject& /*other*/) {}
    virtual void onDestroy() {}
    // Focus lost or regained, the back action: see Events.hpp. Runs with the next frame's input.
    virtual void onApplicationEvent(AppEvent /*event*/) {}

    virtual const ClassInfo& classInfo() const = 0;
    // A copy made in the world's pool, for an object there.
    virtual ComponentPtr cloneInto(World& world) const = 0;

    GameObject& object() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;
    bool started() const { return started_; }

    // The single live, active component of a class in the current scene, or nullptr. It takes
    // a shorter way than Scene::find, from the component's object to the cache (World::
    // cachedFrom). (Defined with Scene.)
    template <class T>
    T* find() const;

    // The world gives a component its object, and starts it.
    void attachTo(GameObject& object, World::Key) { object_ = &object; }
    void markStarted(World::Key) { started_ = true; }

protected:
    PrefStore& prefs() const;
    Random& random() const;
    AdNetwork& ads() const;
    double time() const;
    void log(std::string line) const;
    GameObject* instantiate(const Ref<GameObject>& original, Vec3 position) const;
    void destroy(GameObject& target) const;
    // Tells the front ends what happened to `subject` this frame (see Events.hpp).
    void postEvent(EventKind kind, const GameObject& subject) const;
    // Calls `fn` after `firstDelay` seconds of game time, then every `interval` seconds,
    // until this component's object is gone. Given `counts`, only the game time of frames that
    // begin while it holds is counted (Timers::add).
    void invokeRepeating(std::function<void()> fn, double firstDelay, double interval,
                         std::function<bool()> counts = {});
    // What this component shows changes at `gameTime` by itself (a timeout, a countdown, the
    // next frame for what moves): a front end resting on a still screen wakes by then. Said
    // again at every frame it waits.
    void wakeAt(double gameTime) const;
    void loadScene(const std::string& name) const;
    void loadScene(int buildIndex) const;
    void quit() const;

private:
    GameObject* object_ = nullptr;
    bool started_ = false;
};

// A component of class T made in the world's pool.
template <class T, class... Args>
ComponentPtr makeComponent(World& world, Args&&... args) {
    void* at = world.pool().allocate(sizeof(T));
    try {
        return ComponentPtr(new (at) T(std::forward<Args>(args)...), ComponentDelete{&world});
    } catch (...) {
        world.pool().release(at, sizeof(T));
        throw;
    }
}

}  // namespace skypop
