#pragma once
// A scene: the objects of one load, their templates, and the indexes that make lookups cost
// the same with ten objects or a hundred thousand.

#include <array>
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
    template <class T>
    T* find() const {
        return static_cast<T*>(find(ClassDB::idOf<T>));
    }
    Component* find(const ClassInfo& cls) const { return find(cls.id); }
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    GameObject* findByName(std::string_view name) const;
    // Any object of the scene that is not a template, by id (inactive ones too).
    GameObject* object(std::uint64_t id) const;
    // Every object that is not a template, in creation order, as a copy (tests, the dump).
    std::vector<GameObject*> objects() const;
    // Calls fn(const GameObject&) for every live object that is not a template, in creation
    // order, without copying the list: the front ends walk it every frame they draw.
    template <class Fn>
    void forEachObject(Fn&& fn) const {
        for (const GameObject* o : objects_) {
            if (!o->dead()) fn(*o);
        }
    }
    // The active button (not a template) with this name, or nullptr.
    Button* findButton(std::string_view name) const;

    // Frame steps, called by the engine in frame order.
    void startAll();
    void runTimers(double now) { timers_.run(now); }
    void runUpdates();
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

private:
    friend class GameObject;
    friend class Component;
    // Inline, one load: a balloon asks for the run flag every frame. The answers are kept
    // exact as components come and objects come into play and leave it (see
    // livenessChanged()), so a per-frame loop that asks calls nothing.
    Component* find(std::uint32_t classId) const { return find(table_, classId); }
    // A component asks through its object's table, one step nearer than the scene.
    static Component* find(const ObjectTable& table, std::uint32_t classId) {
        return table.found[classId];
    }
    // The object came into play or left it: the answers to lookups follow.
    void livenessChanged(const GameObject& object);
    // The class's answer becomes `c`, which came at `order` among its class.
    void setAnswer(std::uint32_t classId, Component* c, std::uint32_t order);
    // The class's answer becomes its first live component that came after `order`, if any.
    void answerAfter(std::uint32_t classId, std::uint32_t order);
    GameObject& make(std::string name, GameObject* parent, bool isTemplate, bool named);
    void indexName(GameObject& object);
    void registerComponent(Component& c);
    void addUpdater(Component& c);
    void startComponents(GameObject& root);
    void objectActivated(GameObject& root);
    void retag(GameObject& object, std::string tag);
    GameObject& copyTree(const GameObject& source, GameObject* parent, Vec3 offset, CopyMap& map);
    void runDestroyHandlers(GameObject& root);
    void removeDead(GameObject& object);
    void compact();
    void free(GameObject* object);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    bool started_ = false;
    bool tearingDown_ = false;
    bool updating_ = false;
    int copying_ = 0;  // starts wait until a template copy is complete

    // First in, last out: every object keeps its slot here until it is freed.
    ObjectTable table_{*this};
    // Creation order. A dead object stays in these lists, marked dead, until enough have
    // gone that one sweep of every list costs no more than their removals did (compact()).
    std::vector<GameObject*> objects_;  // made in their places in table_; freed by free()
    std::size_t deadCount_ = 0;
    std::vector<GameObject*> templates_;
    // By class id, in the order they were registered, with their places in that order (kept with
    // their objects too), which count up in each list; and the place of each class's answer.
    struct Registered {
        Component* component;
        std::uint32_t order;
    };
    std::vector<std::vector<Registered>> byClass_;
    std::array<std::uint32_t, ObjectTable::kMaxClasses> foundOrder_{};
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;  // by id
    // The objects looked up by name: the scene's own and the interface, not template copies.
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    // Components with a per-frame hook in creation order, cut into runs of one class: each run
    // is one loop of that class's update. Those added while the loops run wait in lateUpdaters_.
    struct UpdateRun {
        const ClassInfo* cls;
        huge::Vector<Component*> components;
    };
    std::vector<UpdateRun> updateRuns_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> appHandlers_;  // components with an application event hook
    std::vector<GameObject*> uiTargets_;   // objects with a button or an image
    std::vector<GameObject*> dying_;
    std::vector<GameObject*> justDead_;  // whose destroy handlers ran this frame
    Contacts contacts_{table_};
    Timers timers_;
};

// Scene builders, by name and build index.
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

private:
    struct Entry {
        std::string name;
        int index;
        SceneBuilder build;
    };
    std::vector<Entry> entries_;
    std::vector<std::string> sprites_;
};

template <class T>
T* Component::find() const {
    return static_cast<T*>(Scene::find(object().table(), ClassDB::idOf<T>));
}

}  // namespace skypop
