#include "platform/Scene.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Engine.hpp"
#include "platform/Ui.hpp"

namespace skypop {

namespace {
template <class List>
void insertById(List& list, GameObject* o) {
    // Objects are mostly indexed as they are made, newest last.
    if (list.empty() || list.back()->id() < o->id()) {
        list.push_back(o);
        return;
    }
    auto at = std::lower_bound(
        list.begin(), list.end(), o,
        [](const GameObject* a, const GameObject* b) { return a->id() < b->id(); });
    list.insert(at, o);
}

void forSubtree(GameObject& root, const std::function<void(GameObject&)>& fn) {
    fn(root);
    // A handler may add children while we walk; index, don't iterate.
    for (std::size_t i = 0; i < root.children().size(); ++i) forSubtree(*root.children()[i], fn);
}
}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
    table_.found.fill(nullptr);
}

Scene::~Scene() {
    for (GameObject* o : objects_) free(o);
    for (GameObject* o : templates_) free(o);
}

GameObject& Scene::make(std::string name, GameObject* parent, bool isTemplate, bool named) {
    const std::uint32_t slot = table_.addObject();
    GameObject& o = *new (table_.place(slot))
                        GameObject(table_, slot, engine_.newObjectId(), std::move(name), parent,
                                   isTemplate || (parent && parent->isTemplate()));
    if (o.isTemplate()) {
        templates_.push_back(&o);
    } else {
        objects_.push_back(&o);
        if (named) indexName(o);
    }
    return o;
}

void Scene::indexName(GameObject& o) {
    if (o.d().named) return;
    o.d().named = true;
    insertById(byName_[o.name()], &o);
}

GameObject& Scene::create(std::string name, GameObject* parent) {
    return make(std::move(name), parent, false, true);
}

GameObject& Scene::createTemplate(std::string name, GameObject* parent) {
    return make(std::move(name), parent, true, false);
}

void Scene::retag(GameObject& o, std::string tag) {
    if (o.d().tag == tag) return;
    if (!o.isTemplate()) {
        if (!o.d().tag.empty()) std::erase(byTag_[o.d().tag], &o);
        if (!tag.empty()) insertById(byTag_[tag], &o);
    }
    o.d().tag = std::move(tag);
}

void Scene::registerComponent(Component& c) {
    GameObject& o = c.object();
    if (o.isTemplate()) return;
    const ClassInfo& cls = c.classInfo();
    if (byClass_.size() <= cls.id) {
        byClass_.resize(cls.id + 1);
    }
    std::vector<Registered>& same = byClass_[cls.id];
    if (!same.empty() && same.back().order == UINT32_MAX) {
        // Four thousand million of a class in one scene: they are numbered again from 0.
        for (std::size_t i = 0; i < same.size(); ++i) {
            const auto order = static_cast<std::uint32_t>(i);
            Component& x = *same[i].component;
            ObjectDetails& d = x.object().d();
            const auto at = std::find_if(d.components.begin(), d.components.end(),
                                         [&](const auto& owned) { return owned.get() == &x; });
            same[i].order = d.orders[static_cast<std::size_t>(at - d.components.begin())] = order;
            if (table_.found[cls.id] == &x) foundOrder_[cls.id] = order;
        }
    }
    const std::uint32_t order = same.empty() ? 0 : same.back().order + 1;
    o.d().orders.back() = order;
    same.push_back({&c, order});
    // The newest of its class: the answer only if there was none.
    if (!table_.found[cls.id] && o.live()) setAnswer(cls.id, &c, order);
    if (cls.hasUpdate) addUpdater(c);
    if (cls.hasAppEvent) appHandlers_.push_back(&c);
    if (cls.hasContact) contacts_.handlerAdded(o);
    // Engine classes by id: a class's subclasses share its description.
    const bool button = cls.id == ClassDB::idOf<Button>;
    if (cls.id == ClassDB::idOf<Collider>) contacts_.add(static_cast<Collider&>(c));
    if (button || cls.id == ClassDB::idOf<Image>) {
        if (uiTargets_.empty() || uiTargets_.back() != &o) uiTargets_.push_back(&o);
    }
    // A copy is looked up by name only when it is part of the interface.
    if (button || cls.id == ClassDB::idOf<Layout>) indexName(o);
    if (started_ && !tearingDown_ && copying_ == 0 && o.live() && !c.started()) {
        c.markStarted();
        c.start();
    }
}

void Scene::addUpdater(Component& c) {
    if (updating_) {
        lateUpdaters_.push_back(&c);
        return;
    }
    const ClassInfo& cls = c.classInfo();
    if (updateRuns_.empty() || updateRuns_.back().cls != &cls) updateRuns_.push_back({&cls, {}});
    updateRuns_.back().components.push_back(&c);
}

GameObject& Scene::copyTree(const GameObject& source, GameObject* parent, Vec3 offset,
                            CopyMap& map) {
    GameObject& copy = make(source.name(), parent, false, false);
    map[&source] = &copy;
    copy.set(objectState::kActiveSelf, source.activeSelf());
    copy.refreshActiveInHierarchy(parent ? parent->activeInHierarchy() : true);
    const Vec3 p = source.position();
    copy.setScale(source.scale());
    copy.setPosition({p.x + offset.x, p.y + offset.y, p.z + offset.z});
    retag(copy, source.d().tag);
    for (const auto& c : source.d().components) copy.attach(c->clone());
    for (const GameObject* child : source.d().children) copyTree(*child, &copy, offset, map);
    return copy;
}

GameObject* Scene::instantiate(const GameObject& original, Vec3 position) {
    if (tearingDown_) return nullptr;
    CopyMap map;
    ++copying_;
    const Vec3 from = original.position();
    GameObject& root = copyTree(
        original, nullptr, {position.x - from.x, position.y - from.y, position.z - from.z}, map);
    root.setPosition(position);
    for (const auto& [source, copy] : map) {
        for (std::size_t i = 0; i < copy->d().components.size(); ++i) {
            Component& c = *copy->d().components[i];
            for (const FieldInfo& f : c.classInfo().fields) {
                if (f.remap) f.remap(c, map);
            }
        }
    }
    --copying_;
    if (started_) startComponents(root);
    return &root;
}

void Scene::startComponents(GameObject& root) {
    forSubtree(root, [](GameObject& o) {
        for (std::size_t i = 0; i < o.d().components.size(); ++i) {
            Component& c = *o.d().components[i];
            if (c.started() || !o.live()) continue;
            c.markStarted();
            c.start();
        }
    });
}

void Scene::objectActivated(GameObject& root) {
    if (started_ && !tearingDown_ && !root.isTemplate()) startComponents(root);
}

void Scene::startAll() {
    started_ = true;
    const std::size_t count = objects_.size();
    for (bool first : {true, false}) {
        for (std::size_t i = 0; i < count && i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            for (std::size_t k = 0; k < o.d().components.size(); ++k) {
                Component& c = *o.d().components[k];
                if (c.started() || !o.live() || c.classInfo().startsFirst != first) continue;
                c.markStarted();
                c.start();
            }
        }
    }
}

void Scene::runUpdates() {
    // The runs do not change while they run: components added meanwhile wait for the next
    // frame, and the dead leave only at the end of it.
    updating_ = true;
    for (const UpdateRun& run : updateRuns_) {
        run.cls->updateAll(run.components.data(), run.components.size());
    }
    updating_ = false;
    for (Component* c : lateUpdaters_) addUpdater(*c);
    lateUpdaters_.clear();
}

void Scene::applicationEvent(AppEvent event) {
    const std::size_t count = appHandlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = appHandlers_[i];
        if (c->started() && c->object().live()) c->onApplicationEvent(event);
    }
}

void Scene::destroy(GameObject& object) {
    if (object.dying() || object.isTemplate()) return;
    forSubtree(object, [](GameObject& o) { o.set(objectState::kDying, true); });
    dying_.push_back(&object);
}

void Scene::runDestroyHandlers(GameObject& root) {
    forSubtree(root, [this](GameObject& o) {
        if (o.dead()) return;
        o.set(objectState::kDead, true);
        justDead_.push_back(&o);
        for (std::size_t i = 0; i < o.d().components.size(); ++i) {
            Component& c = *o.d().components[i];
            if (c.started()) c.onDestroy();
        }
    });
}

void Scene::endOfFrame() {
    if (dying_.empty()) return;
    // Destroy handlers may destroy more; those go in this same frame.
    while (!dying_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(dying_);
        for (GameObject* o : batch) runDestroyHandlers(*o);
    }
    for (GameObject* o : justDead_) removeDead(*o);
    justDead_.clear();
    timers_.removeIf([](const Component& owner) { return owner.object().dead(); });
    // A sweep costs about what the lists hold; once as many have gone as remain, it has
    // been paid for by their removals.
    if (deadCount_ >= 64 && deadCount_ * 2 >= objects_.size()) compact();
}

// What goes at once: the references and the colliders. The rest waits for
// compact(), skipping the dead meanwhile.
void Scene::removeDead(GameObject& o) {
    if (GameObject* parent = o.d().parent; parent && !parent->dead()) {
        std::erase(parent->d().children, &o);
    }
    Lives::end(o.d().life);
    contacts_.remove(o);
    ++deadCount_;
}

void Scene::compact() {
    auto dead = [](const auto* x) { return x->object().dead(); };
    auto deadObject = [](const GameObject* o) { return o->dead(); };
    std::erase_if(appHandlers_, dead);
    for (auto& list : byClass_) {
        std::erase_if(list, [&](const Registered& r) { return dead(r.component); });
    }
    for (auto& [tag, list] : byTag_) std::erase_if(list, deadObject);
    for (auto& [name, list] : byName_) std::erase_if(list, deadObject);
    std::erase_if(uiTargets_, deadObject);
    // Runs that meet once the dead between them are gone become one.
    std::vector<UpdateRun> runs;
    for (UpdateRun& run : updateRuns_) {
        std::erase_if(run.components, dead);
        if (run.components.empty()) continue;
        if (!runs.empty() && runs.back().cls == run.cls) {
            auto& into = runs.back().components;
            into.insert(into.end(), run.components.begin(), run.components.end());
        } else {
            runs.push_back(std::move(run));
        }
    }
    updateRuns_.swap(runs);
    std::erase_if(objects_, [this](GameObject* o) {
        if (!o->dead()) return false;
        free(o);
        return true;
    });
    deadCount_ = 0;
}

void Scene::free(GameObject* o) {
    const std::uint32_t slot = o->slot();
    o->~GameObject();
    table_.removeObject(slot);
}

void Scene::teardown() {
    endOfFrame();
    tearingDown_ = true;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.dead()) continue;
        for (std::size_t k = 0; k < o.d().components.size(); ++k) {
            Component& c = *o.d().components[k];
            if (c.started()) c.onDestroy();
        }
    }
    table_.found.fill(nullptr);  // nothing is found while the scene is torn down
    for (auto& o : objects_) o->set(objectState::kDead, true);
    timers_.clear();
    dying_.clear();
    updateRuns_.clear();
    lateUpdaters_.clear();
    appHandlers_.clear();
    byClass_.clear();
    byTag_.clear();
    byName_.clear();
    uiTargets_.clear();
    contacts_.clear();
    for (GameObject* o : objects_) free(o);
    objects_.clear();
    for (GameObject* o : templates_) free(o);
    templates_.clear();
}

// An answer is the first live component of its class. One that comes into play is the answer if
// it comes before it; when the answer leaves play the next live one after it is, as none before
// it was live. Each search starts where the last answer was, so over a scene's life the dead
// are passed once.
void Scene::livenessChanged(const GameObject& object) {
    const bool live = object.live();
    const ObjectDetails& d = object.d();
    for (std::size_t k = 0; k < d.components.size(); ++k) {
        Component& c = *d.components[k];
        const std::uint32_t id = c.classInfo().id;
        const Component* answer = table_.found[id];
        if (live && (!answer || d.orders[k] < foundOrder_[id])) {
            setAnswer(id, &c, d.orders[k]);
        } else if (!live && answer == &c) {
            answerAfter(id, d.orders[k]);
        }
    }
}

void Scene::answerAfter(std::uint32_t classId, std::uint32_t order) {
    const std::vector<Registered>& same = byClass_[classId];
    auto at = std::upper_bound(same.begin(), same.end(), order,
                               [](std::uint32_t o, const Registered& x) { return o < x.order; });
    for (; at < same.end(); ++at) {
        if (at->component->object().live()) {
            setAnswer(classId, at->component, at->order);
            return;
        }
    }
    table_.found[classId] = nullptr;
}

void Scene::setAnswer(std::uint32_t classId, Component* c, std::uint32_t order) {
    table_.found[classId] = c;
    foundOrder_[classId] = order;
}

std::vector<GameObject*> Scene::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second) {
        if (o->live()) out.push_back(o);
    }
    return out;
}

GameObject* Scene::findByName(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (o->live()) return o;
    }
    return nullptr;
}

// Ids grow with creation, and objects_ keeps creation order.
GameObject* Scene::object(std::uint64_t id) const {
    auto it = std::lower_bound(
        objects_.begin(), objects_.end(), id,
        [](const GameObject* o, std::uint64_t wanted) { return o->id() < wanted; });
    return it == objects_.end() || (*it)->id() != id || (*it)->dead() ? nullptr : *it;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (GameObject* o : objects_) {
        if (!o->dead()) out.push_back(o);
    }
    return out;
}

Button* Scene::findButton(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (!o->live()) continue;
        if (auto* b = o->get<Button>()) return b;
    }
    return nullptr;
}

GameObject* Scene::hitTestUi(Vec2 p) const {
    for (auto it = uiTargets_.rbegin(); it != uiTargets_.rend(); ++it) {
        GameObject* o = *it;
        if (!o->live()) continue;
        const Layout* layout = o->get<Layout>();
        if (!layout || !layout->contains(p)) continue;
        if (const Button* b = o->get<Button>(); b && b->interactable) return o;
        if (const Image* img = o->get<Image>(); img && img->blocksTaps) return o;
    }
    return nullptr;
}

GameObject* Scene::buttonNear(Vec2 p, float touchSize) const {
    if (touchSize <= 0) return nullptr;
    GameObject* nearest = nullptr;
    float nearestDistance = 0;
    for (auto it = uiTargets_.rbegin(); it != uiTargets_.rend(); ++it) {
        GameObject* o = *it;
        const Layout* layout = o->live() ? o->get<Layout>() : nullptr;
        const Button* b = layout ? o->get<Button>() : nullptr;
        if (!b || !b->interactable) continue;
        const float hw = layout->size.x * std::fabs(layout->scale.x) / 2;
        const float hh = layout->size.y * std::fabs(layout->scale.y) / 2;
        const float dx = std::fabs(p.x - layout->centre.x), dy = std::fabs(p.y - layout->centre.y);
        if (dx > std::max(hw, touchSize / 2) || dy > std::max(hh, touchSize / 2)) continue;
        const float distance = std::hypot(std::max(dx - hw, 0.0f), std::max(dy - hh, 0.0f));
        if (!nearest || distance < nearestDistance) {
            nearest = o;
            nearestDistance = distance;
        }
    }
    return nearest;
}

SceneRegistry& SceneRegistry::add(std::string name, int buildIndex, SceneBuilder builder) {
    std::erase_if(entries_, [&](const Entry& e) { return e.name == name; });
    entries_.push_back({std::move(name), buildIndex, std::move(builder)});
    return *this;
}

const SceneBuilder* SceneRegistry::byName(std::string_view name) const {
    for (const Entry& e : entries_) {
        if (e.name == name) return &e.build;
    }
    return nullptr;
}

std::string SceneRegistry::nameOf(int buildIndex) const {
    for (const Entry& e : entries_) {
        if (e.index == buildIndex) return e.name;
    }
    return {};
}

int SceneRegistry::indexOf(std::string_view name) const {
    for (const Entry& e : entries_) {
        if (e.name == name) return e.index;
    }
    return -1;
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<const Entry*> sorted;
    for (const Entry& e : entries_) sorted.push_back(&e);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry* a, const Entry* b) { return a->index < b->index; });
    std::vector<std::string> out;
    for (const Entry* e : sorted) out.push_back(e->name);
    return out;
}

SceneRegistry& SceneRegistry::sprites(std::vector<std::string> ids) {
    sprites_ = std::move(ids);
    return *this;
}

bool SceneRegistry::drawsSprite(std::string_view id) const {
    return sprites_.empty() || std::find(sprites_.begin(), sprites_.end(), id) != sprites_.end();
}

}  // namespace skypop
