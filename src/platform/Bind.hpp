#pragma once
// One hook describes a component class: every component has
//     static void bind(Binder<T>& b)
// which names its public fields and operations. The driver's dump, `set` and `call`, the
// scenes' button bindings, template copies and the tests all go through this description.

#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Component.hpp"
#include "platform/GameObject.hpp"
#include "platform/Json.hpp"
#include "platform/Ref.hpp"
#include "platform/Sprite.hpp"

namespace skypop {

class Collider;
class Label;
class Button;
class Image;
class Layout;
class AudioSource;
class SpriteRenderer;

// Where a template copy's references must point: each object of the template to its copy.
using CopyMap = std::unordered_map<const GameObject*, GameObject*>;

struct FieldInfo {
    std::string name;
    std::function<Json(const Component&)> dump;
    // Parses and stores a value given as text; returns the reason when it cannot.
    std::function<std::optional<std::string>(Component&, std::string_view)> set;
    std::function<void(Component&, const CopyMap&)> remap;  // empty for plain values
    bool sprite = false;  // holds a sprite id, which names the game's art
};

struct MethodInfo {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, std::int32_t)> call;
};

// Runs the per-frame hook of each of the first `count` components of `list`, all of one
// class, that has started and whose object is live. Given `someEnded` (a life has ended since
// the last walk), those whose objects' lives have ended leave the list, the rest keeping their
// order; returns how many stay.
using UpdateLoop = std::size_t (*)(Component** list, std::size_t count, bool someEnded);

// Runs when a component of the class joins a scene object (not a template): how an engine class
// (a collider, a button) takes its place in the scene's world, as Godot's enter-tree
// notification does.
using EnterHook = std::function<void(World&, Component&)>;

struct ClassInfo {
    std::string name;
    std::uint32_t id = 0;  // its place among the program's classes (ClassList)
    std::size_t size = 0;  // of an instance, for the pool it lives in
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    bool startsFirst = false;  // started before every other component of its scene
    bool dumped = true;        // listed under the dump's "components"
    bool hasUpdate = false;
    bool hasTap = false;
    bool hasContact = false;
    bool hasAppEvent = false;
    bool hasDestroy = false;
    UpdateLoop updateAll = nullptr;  // set when hasUpdate
    EnterHook entered;

    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
};

// ---- The program's classes

// A class's id: its place among the program's classes, fixed when the program is compiled.
using ClassId = std::uint32_t;

// What lies below the engine's classes.
struct NoClasses {
    static constexpr ClassId kEnd = 0;
};

// An enroll list: the component classes of one layer of the program, which come after those of
// the list below it. A class's id is its place: the engine's classes from 0, then the game's,
// and so on up. Ids are thus given out in the open, when the program is compiled, and never
// follow the order in which statics are initialised. The classes may be declared only.
template <class Below, class... Ts>
struct ClassList {
    static constexpr ClassId kFirst = Below::kEnd;
    static constexpr ClassId kEnd = kFirst + sizeof...(Ts);

    template <class T>
    static constexpr bool holds = (std::is_same_v<T, Ts> || ...);

    template <class T>
    requires holds<T>
    static constexpr ClassId idOf() {
        constexpr bool at[] = {std::is_same_v<T, Ts>...};
        ClassId i = 0;
        while (!at[i]) ++i;
        return kFirst + i;
    }
};

// The list that enrolls a class. The header of each list says so for its own classes, in one
// line after the list:
//     template <class T> requires GameClasses::holds<T> struct EnrolledIn<T> : GameClasses {};
// A class that no list enrolls has no id: asking for one does not compile.
template <class T>
struct EnrolledIn;

// The id of an enrolled class: a constant, so a lookup by class reads no id.
template <class T>
constexpr ClassId idOf() {
    return EnrolledIn<T>::template idOf<T>();
}

// The engine's own classes.
using EngineClasses =
    ClassList<NoClasses, Collider, Layout, Label, Image, Button, SpriteRenderer, AudioSource>;
template <class T>
requires EngineClasses::holds<T>
struct EnrolledIn<T> : EngineClasses {
};

template <class T>
const ClassInfo& classOf();

// The classes of a program, as a value: those of an enroll list and of every list below it,
// by id and by name. A scene registry holds them; the engine that plays its scenes names
// classes through them (the driver, button bindings, the dump), and its worlds take components
// of these classes only, so that ids from lists that do not meet never share a world.
class Classes {
public:
    // Describes every class of the lists, which must be complete here.
    template <class List>
    explicit Classes(List list) {
        enroll(list);
    }
    // The classes of `below`, which are those of the list under `List`, and those of `List`,
    // which alone need be complete here.
    template <class Below, class... Ts>
    Classes(Classes below, ClassList<Below, Ts...>) : Classes(std::move(below)) {
        if (*list_ != typeid(Below)) {
            throw std::logic_error("classes enrolled on the wrong list");
        }
        (add(classOf<Ts>()), ...);
        list_ = &typeid(ClassList<Below, Ts...>);
    }

    const ClassInfo* byName(std::string_view name) const;
    // The class with this id, or nullptr.
    const ClassInfo* byId(ClassId id) const { return id < byId_.size() ? byId_[id] : nullptr; }
    bool holds(const ClassInfo& cls) const { return byId(cls.id) == &cls; }
    // How many: the ids run from 0 to one less.
    std::size_t count() const { return byId_.size(); }
    // By name.
    std::vector<const ClassInfo*> all() const;

private:
    template <class Below, class... Ts>
    void enroll(ClassList<Below, Ts...>) {
        if constexpr (!std::is_same_v<Below, NoClasses>) enroll(Below{});
        (add(classOf<Ts>()), ...);
        list_ = &typeid(ClassList<Below, Ts...>);
    }
    void add(const ClassInfo& cls);

    const std::type_info* list_ = &typeid(NoClasses);  // the top list enrolled
    std::vector<const ClassInfo*> byId_;
    std::map<std::string, const ClassInfo*, std::less<>> byName_;
};

// The engine's classes alone.
Classes engineClasses();

// A button's binding, "Class.Op" or "Class.Op ARG", resolved through the classes' bind hooks.
struct Binding {
    const ClassInfo* cls = nullptr;
    const MethodInfo* method = nullptr;
    std::int32_t arg = 0;
};
// Its class among `classes` and operation, with its argument; nullopt when it names no
// operation, or its argument is missing, extra or not a 32-bit integer.
std::optional<Binding> resolveBinding(const Classes& classes, std::string_view text);

// The bound value kinds. Each has a dump form and, where it makes sense, a text form.
namespace bound {
Json dump(std::int32_t v);
Json dump(float v);
Json dump(double v);
Json dump(bool v);
Json dump(const std::string& v);
Json dump(const Sprite& v);
Json dump(const Ref<GameObject>& v);
Json dump(const Ref<Label>& v);
Json dump(const Ref<Button>& v);
Json dump(const Ref<Image>& v);
Json dump(const Ref<Layout>& v);
Json dump(const Ref<AudioSource>& v);
Json dump(const Ref<SpriteRenderer>& v);

std::optional<std::string> parse(std::string_view text, std::int32_t& out);
std::optional<std::string> parse(std::string_view text, float& out);
std::optional<std::string> parse(std::string_view text, double& out);
std::optional<std::string> parse(std::string_view text, bool& out);
std::optional<std::string> parse(std::string_view text, std::string& out);
std::optional<std::string> parse(std::string_view text, Sprite& out);

GameObject* remapObject(GameObject* target, const CopyMap& map);
Component* remapComponent(Component* target, const CopyMap& map);

template <class M>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
}  // namespace bound

template <class T>
class Binder {
public:
    explicit Binder(ClassInfo& info) : info_(info) {}

    template <class M>
    Binder& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.sprite = std::is_same_v<M, Sprite>;
        f.dump = [member](const Component& c) {
            return bound::dump(static_cast<const T&>(c).*member);
        };
        if constexpr (bound::IsRef<M>::value) {
            using Target = typename bound::IsRef<M>::Target;
            f.set = [](Component&, std::string_view) -> std::optional<std::string> {
                return "is a reference set up by the scene";
            };
            f.remap = [member](Component& c, const CopyMap& map) {
                auto& ref = static_cast<T&>(c).*member;
                Target* target = ref.get();
                if (!target) return;
                if constexpr (std::is_same_v<Target, GameObject>) {
                    ref = bound::remapObject(target, map);
                } else {
                    ref = static_cast<Target*>(bound::remapComponent(target, map));
                }
            };
        } else {
            f.set = [member](Component& c, std::string_view text) {
                return bound::parse(text, static_cast<T&>(c).*member);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    Binder& method(std::string name, void (T::*op)()) {
        info_.methods.push_back({std::move(name), false,
                                 [op](Component& c, std::int32_t) { (static_cast<T&>(c).*op)(); }});
        return *this;
    }

    Binder& method(std::string name, void (T::*op)(std::int32_t)) {
        info_.methods.push_back({std::move(name), true, [op](Component& c, std::int32_t arg) {
                                     (static_cast<T&>(c).*op)(arg);
                                 }});
        return *this;
    }

    // SaveLoad writes the first-run values before anything else reads the store.
    Binder& startFirst() {
        info_.startsFirst = true;
        return *this;
    }

    // Engine parts (labels, buttons, colliders) are many per scene: the dump lists them
    // through the game's fields and objects, not as scene singletons.
    Binder& engineClass() {
        info_.dumped = false;
        return *this;
    }

    // Runs `hook` whenever a component of the class joins a scene object.
    Binder& onEnter(void (*hook)(World&, T&)) {
        info_.entered = [hook](World& world, Component& c) { hook(world, static_cast<T&>(c)); };
        return *this;
    }

private:
    ClassInfo& info_;
};

// A class's description, built from its bind hook the first time it is asked for and never
// changed after: a constant, which the language initialises once, safely on any thread.
template <class T>
ClassInfo describe() {
    ClassInfo info;
    info.name = T::kClassName;
    info.id = idOf<T>();
    info.size = sizeof(T);
    info.hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    info.hasTap = !std::is_same_v<decltype(&T::onTap), void (Component::*)()>;
    info.hasContact = !std::is_same_v<decltype(&T::onContact), void (Component::*)(GameObject&)>;
    info.hasAppEvent =
        !std::is_same_v<decltype(&T::onApplicationEvent), void (Component::*)(AppEvent)>;
    info.hasDestroy = !std::is_same_v<decltype(&T::onDestroy), void (Component::*)()>;
    if (info.hasUpdate) info.updateAll = &T::updateAll;
    Binder<T> binder(info);
    T::bind(binder);
    return info;
}

template <class T>
const ClassInfo& classOf() {
    static const ClassInfo info = describe<T>();
    return info;
}

// Base of every component class: supplies its class description, its copy, and the loop
// that runs the per-frame hooks of many of its kind without a virtual call.
template <class T>
class Behaviour : public Component {
public:
    const ClassInfo& classInfo() const final { return classOf<T>(); }
    ComponentPtr cloneInto(World& world) const final {
        return makeComponent<T>(world, static_cast<const T&>(*this));
    }

    // The walk reads each object's state anyway, so it drops the dead as it meets them: in a
    // field where thousands come and go, they would otherwise be read again at every frame
    // until the world sweeps, each a component and an object out of cache. A frame after none
    // have gone takes the plain walk.
    static std::size_t updateAll(Component** list, std::size_t count, bool someEnded) {
        if (!someEnded) {
            for (std::size_t i = 0; i < count; ++i) {
                if (list[i]->object().live()) run(list[i]);
            }
            return count;
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = list[i];
            const GameObject& o = c->object();
            if (o.dead()) continue;
            list[kept++] = c;
            if (o.live()) run(c);
        }
        return kept;
    }

private:
    // Whatever is live has started: a scene starts what it is built with before its first
    // frame, and what comes into play later as it comes.
    static void run(Component* c) {
        assert(c->started());
        static_cast<T*>(c)->T::update();
    }
};

// A component class that is its own Behaviour is told by its description, shared with its
// subclasses, which costs less than asking the run-time type. The description, not the id: a
// class of another list may share the id.
template <class T>
T* GameObject::get() const {
    for (const Attached& a : d().components.items()) {
        if constexpr (std::is_base_of_v<Behaviour<T>, T>) {
            if (a.cls == &classOf<T>()) return static_cast<T*>(a.component);
        } else if (auto* typed = dynamic_cast<T*>(a.component)) {
            return typed;
        }
    }
    return nullptr;
}

}  // namespace skypop
