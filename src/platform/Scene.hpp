#pragma once
// A scene: the objects of one load and their templates, kept by its world (World.hpp), and
// the frame's steps over them: starts, updates, contacts, taps and the end of the frame.

#include <array>
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Bind.hpp"
#include "platform/Contacts.hpp"
#include "platform/GameObject.hpp"
#include "platform/Timers.hpp"

namespace skypop {

class Button;
class Engine;

// What the per-class cache held under T's id. Only T has that id among the engine's classes;
// a class of another list (one the scene's registry was not given) may share it.
template <class T>
T* cachedAs(Component* cached) {
    assert(!cached || &cached->classInfo() == &classOf<T>());
    return static_cast<T*>(cached);
}

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return engine_; }
    bool started() const { return started_; }

    // Building. A child of a template is part of the template.
    GameObject& create(std::string name, GameObject* parent = nullptr);
    GameObject& createTemplate(std::string name, GameObject* parent = nullptr);

    // A live deep copy of `original` (a template or a live object) at `position`: its
    // children and components with their field values; references into the original point
    // into the copy. The copy's start handlers run before this returns. nullptr while the
    // scene is being torn down.
    GameObject* instantiate(const GameObject& original, Vec3 position);
    // Marks the object and its children; they go at the end of the frame. Twice is harmless.
    void destroy(GameObject& object);

    // Lookups: live objects only (never templates, inactive, dying or dead ones).
    // Inline, one load from the per-class cache: a balloon asks for the run flag every frame.
    template <class T>
    T* find() const {
        return cachedAs<T>(world_.cached<idOf<T>()>());
    }
    Component* find(const ClassInfo& cls) const { return world_.cached(cls.id); }
    std::vector<GameObject*> findWithTag(std::string_view tag) const { return world_.withTag(tag); }
    GameObject* findByName(std::string_view name) const;
    // Any object of the scene that is not a template, by id (inactive ones too).
    GameObject* object(std::uint64_t id) const { return world_.object(id); }
    // Every object that is not a template, in creation order, as a copy (tests, the dump).
    std::vector<GameObject*> objects() const;
    // Calls fn(const GameObject&) for every live object that is not a template, in creation
    // order, without copying the list: the front ends walk it every frame they draw.
    template <class Fn>
    void forEachObject(Fn&& fn) const {
        for (const GameObject* o : world_.objects()) {
            if (!o->dead()) fn(*o);
        }
    }
    // The active button (not a template) with this name, or nullptr.
    Button* findButton(std::string_view name) const;

    // Frame steps, called by the engine in frame order.
    void startAll();
    void runTimers(double now) { timers_.run(now); }
    void runUpdates() { world_.runUpdates(); }
    void runContacts() { contacts_.run(); }
    // Tells every live component that handles application events, in creation order.
    void applicationEvent(AppEvent event);
    GameObject* hitTestWorld(Vec2 point) const { return contacts_.hitTest(point); }
    // The topmost active control under a canvas point: a button, or an image that blocks.
    GameObject* hitTestUi(Vec2 canvasPoint) const;
    // The interactable button nearest a canvas point that lies within a square of touchSize
    // (canvas units) centred on it, for a finger is larger than a small button; or nullptr.
    GameObject* buttonNear(Vec2 canvasPoint, float touchSize) const;
    void endOfFrame();
    // Runs every destroy handler while the scene can still be looked up, then frees it all.
    void teardown();

    Timers& timers() { return timers_; }

    // What the world and objects tell the scene: a component joined a scene object, an
    // object became active in the hierarchy. Either starts what must start now.
    void componentAttached(Component& c);
    void objectActivated(GameObject& root);

private:
    GameObject& make(std::string name, GameObject* parent, bool isTemplate, bool named);
    void startComponents(GameObject& root);
    GameObject& copyTree(const GameObject& source, GameObject* parent, Vec3 offset, CopyMap& map);
    void runDestroyHandlers(GameObject& root);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    bool started_ = false;
    bool tearingDown_ = false;
    int copying_ = 0;  // starts wait until a template copy is complete

    // First in, last out: the objects live as long as the scene.
    World world_{*this};
    std::vector<GameObject*> dying_;
    std::vector<GameObject*> justDead_;  // whose destroy handlers ran this frame
    Contacts contacts_{world_};
    Timers timers_;
};

// Scene builders, by name and build index, and the classes they build with.
using SceneBuilder = std::function<void(Scene&)>;

class SceneRegistry {
public:
    SceneRegistry& add(std::string name, int buildIndex, SceneBuilder builder);
    const SceneBuilder* byName(std::string_view name) const;
    // The name registered under a build index, or empty.
    std::string nameOf(int buildIndex) const;
    int indexOf(std::string_view name) const;
    // Every registered name, by build index.
    std::vector<std::string> names() const;
    // The sprite ids the game's art draws. Until some are given, any id counts as drawn.
    SceneRegistry& sprites(std::vector<std::string> ids);
    bool drawsSprite(std::string_view id) const;
    // The component classes the scenes may hold: the engine's, until others are given.
    SceneRegistry& classes(Classes classes);
    const Classes& classes() const { return classes_; }

private:
    struct Entry {
        std::string name;
        int index;
        SceneBuilder build;
    };
    std::vector<Entry> entries_;
    std::vector<std::string> sprites_;
    Classes classes_ = engineClasses();
};

inline Engine& Component::engine() const {
    return scene().engine();
}

template <class T>
T* Component::find() const {
    return cachedAs<T>(World::cachedFrom<idOf<T>()>(object()));
}

}  // namespace skypop
