/*
 * Runs a scene's life on top of its World: building and copying objects, starting their
 * components, destroying them at the end of the frame and answering name and touch queries. Starts
 * wait for startAll(); after it, a newly attached component, a finished copy or a reactivated
 * object is started through the hooks here. destroy() just marks and queues an object, and
 * endOfFrame() runs the destroy hooks, drops the timers of dead owners and then sweeps the world.
 * Loops that call handlers go by index and reread the size, since a handler may grow the list.
 * SceneRegistry, at the end, is a small lookup table of scene builders.
 */
#include "platform/Scene.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Engine.hpp"
#include "platform/Ui.hpp"

namespace skypop {

namespace {
// Parents come before children, and the child count is read after fn(root), so children that fn
// adds to root are visited too.
void forSubtree(GameObject& root, const std::function<void(GameObject&)>& fn) {
    fn(root);
    // A handler may add children while we walk; index, don't iterate.
    for (std::size_t i = 0; i < root.children().size(); ++i) forSubtree(*root.children()[i], fn);
}

// Only the components whose classes have the hook are read.
void runDestroyHooks(GameObject& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        const Attached& a = o.components()[i];
        if (a.cls->hasDestroy && a.component->started()) a.component->onDestroy();
    }
}
}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject& Scene::make(std::string name, GameObject* parent, bool isTemplate, bool named) {
    GameObject& o = world_.create(engine_.newObjectId(), std::move(name), parent, isTemplate);
    // The object itself is asked, not the isTemplate argument, because a child of a template is a
    // template whatever the caller passed.
    if (named && !o.isTemplate()) world_.indexName(o);
    return o;
}

GameObject& Scene::create(std::string name, GameObject* parent) {
    return make(std::move(name), parent, false, true);
}

GameObject& Scene::createTemplate(std::string name, GameObject* parent) {
    return make(std::move(name), parent, true, false);
}

void Scene::componentAttached(Component& c) {
    if (started_ && !tearingDown_ && copying_ == 0 && c.object().live() && !c.started()) {
        world_.start(c);
    }
}

// Positions are not relative to the parent: the same offset goes to the whole tree. With a source
// at (2, 3, 0) copied to (10, 3, 0) the offset is (8, 0, 0), and a child at (3, 4, 0) lands at
// (11, 4, 0).
GameObject& Scene::copyTree(const GameObject& source, GameObject* parent, Vec3 offset,
                            CopyMap& map) {
    GameObject& copy = make(source.name(), parent, false, false);
    map[&source] = &copy;
    if (!source.activeSelf()) copy.setActive(false);
    const Vec3 p = source.position();
    copy.setScale(source.scale());
    copy.setPosition({p.x + offset.x, p.y + offset.y, p.z + offset.z});
    copy.setTag(source.tag());
    world_.reserveComponents(copy, source.components().size());
    for (const Attached& a : source.components()) copy.attach(a.component->cloneInto(world_));
    for (const GameObject* child : source.children()) copyTree(*child, &copy, offset, map);
    return copy;
}

GameObject* Scene::instantiate(const GameObject& original, Vec3 position) {
    if (tearingDown_) return nullptr;
    CopyMap map;
    // A count rather than a flag, so that the end of a nested copy would not release the starts an
    // outer one still holds back.
    ++copying_;
    const Vec3 from = original.position();
    GameObject& root = copyTree(
        original, nullptr, {position.x - from.x, position.y - from.y, position.z - from.z}, map);
    // from + (position - from) can be off by a rounding error, so the root gets the exact position
    // again.
    root.setPosition(position);
    // References are remapped in a second pass because a field may point to an object copied later
    // than its owner; only now does the map hold the whole tree.
    for (const auto& [source, copy] : map) {
        for (std::size_t i = 0; i < copy->components().size(); ++i) {
            const Attached& a = copy->components()[i];
            for (const FieldInfo& f : a.cls->fields) {
                if (f.remap) f.remap(*a.component, map);
            }
        }
    }
    --copying_;
    if (started_) startComponents(root);
    return &root;
}

void Scene::startComponents(GameObject& root) {
    forSubtree(root, [this](GameObject& o) {
        for (std::size_t i = 0; i < o.components().size(); ++i) {
            Component& c = *o.components()[i].component;
            // Asked again for each component, as the start handler before it may have deactivated
            // or destroyed the object.
            if (c.started() || !o.live()) continue;
            world_.start(c);
        }
    });
}

void Scene::objectActivated(GameObject& root) {
    if (started_ && !tearingDown_ && !root.isTemplate()) startComponents(root);
}

void Scene::startAll() {
    // Set before the loops, so that what a start handler attaches or instantiates starts at once
    // by the other paths; the loops need cover only the objects counted here.
    started_ = true;
    const std::vector<GameObject*>& objects = world_.objects();
    const std::size_t count = objects.size();
    // Two passes over all objects: a startsFirst component on the last object still starts before
    // an ordinary one on the first.
    for (bool first : {true, false}) {
        for (std::size_t i = 0; i < count && i < objects.size(); ++i) {
            GameObject& o = *objects[i];
            for (std::size_t k = 0; k < o.components().size(); ++k) {
                const Attached& a = o.components()[k];
                Component& c = *a.component;
                if (a.cls->startsFirst != first || c.started() || !o.live()) continue;
                world_.start(c);
            }
        }
    }
}

void Scene::applicationEvent(AppEvent event) {
    const std::span<Component* const> handlers = world_.appHandlers();
    // Fixed before the first call, so handlers appended during the event do not receive it.
    const std::size_t count = handlers.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A handler may add handlers: read the list afresh each time.
        Component* c = world_.appHandlers()[i];
        if (c->started() && c->object().live()) c->onApplicationEvent(event);
    }
}

void Scene::destroy(GameObject& object) {
    if (object.dying() || object.isTemplate()) return;
    world_.markDying(object);
    dying_.push_back(&object);
}

void Scene::runDestroyHandlers(GameObject& root) {
    forSubtree(root, [this](GameObject& o) {
        // A child destroyed before its parent is queued itself and reached again through the
        // parent; this check keeps its hooks from running twice.
        if (o.dead()) return;
        world_.markDead(o);
        justDead_.push_back(&o);
        runDestroyHooks(o);
    });
}

void Scene::endOfFrame() {
    if (dying_.empty()) return;
    // Destroy handlers may destroy more; those go in this same frame.
    while (!dying_.empty()) {
        std::vector<GameObject*> batch;
        // Swapped out first, so a destroy() from a hook fills the emptied queue and not the vector
        // being walked.
        batch.swap(dying_);
        for (GameObject* o : batch) runDestroyHandlers(*o);
    }
    for (GameObject* o : justDead_) world_.endLife(*o);
    justDead_.clear();
    // The test reads the owner's object, so it has to come before the sweep.
    timers_.removeIf([](const Component& owner) { return owner.object().dead(); });
    world_.sweep();
}

void Scene::teardown() {
    // Pending destroys go through the normal path first. After that tearingDown_ blocks new copies
    // and starts, while the loop below runs the hooks of all objects not yet dead, including those
    // a hook has just marked as dying.
    endOfFrame();
    tearingDown_ = true;
    const std::vector<GameObject*>& objects = world_.objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]->dead()) runDestroyHooks(*objects[i]);
    }
    timers_.clear();
    dying_.clear();
    contacts_.clear();
    world_.clear();
}

GameObject* Scene::findByName(std::string_view name) const {
    for (GameObject* o : world_.named(name)) {
        if (o->live()) return o;
    }
    return nullptr;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(world_.objects().size());
    for (GameObject* o : world_.objects()) {
        if (!o->dead()) out.push_back(o);
    }
    return out;
}

Button* Scene::findButton(std::string_view name) const {
    for (GameObject* o : world_.named(name)) {
        // Several objects may share a name, so the search goes on past inactive ones and those
        // without a Button.
        if (!o->live()) continue;
        if (auto* b = o->get<Button>()) return b;
    }
    return nullptr;
}

GameObject* Scene::hitTestUi(Vec2 p) const {
    const std::span<GameObject* const> targets = world_.uiTargets();
    // Walked from the back, where the topmost targets are. A disabled button without a blocking
    // image lets the tap through to what lies beneath.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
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
    const std::span<GameObject* const> targets = world_.uiTargets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        GameObject* o = *it;
        const Layout* layout = o->live() ? o->get<Layout>() : nullptr;
        const Button* b = layout ? o->get<Button>() : nullptr;
        if (!b || !b->interactable) continue;
        const float hw = layout->size.x * std::fabs(layout->scale.x) / 2;
        const float hh = layout->size.y * std::fabs(layout->scale.y) / 2;
        const float dx = std::fabs(p.x - layout->centre.x), dy = std::fabs(p.y - layout->centre.y);
        // On each axis the reach is the larger of half the button and half the touch size. For a
        // 40 by 20 button at (100, 100), touch size 60 and a tap at (125, 115), dx 25 and dy 15
        // are both within 30; the tap is 5 past the edge each way, a distance of about 7.1.
        if (dx > std::max(hw, touchSize / 2) || dy > std::max(hh, touchSize / 2)) continue;
        const float distance = std::hypot(std::max(dx - hw, 0.0f), std::max(dy - hh, 0.0f));
        // A tap inside a button has distance 0, and the strict comparison leaves a tie with the
        // button met first, the upper one.
        if (!nearest || distance < nearestDistance) {
            nearest = o;
            nearestDistance = distance;
        }
    }
    return nearest;
}

SceneRegistry& SceneRegistry::add(std::string name, int buildIndex, SceneBuilder builder) {
    // A name registered again replaces its old entry. This must precede the push, which moves name
    // away.
    std::erase_if(entries_, [&](const Entry& e) { return e.name == name; });
    entries_.push_back({std::move(name), buildIndex, std::move(builder)});
    return *this;
}

// The pointer leads into entries_, so it holds only until the next add().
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
    // Stable, so scenes that share a build index stay in the order they were registered.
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

SceneRegistry& SceneRegistry::classes(Classes classes) {
    classes_ = std::move(classes);
    return *this;
}

bool SceneRegistry::drawsSprite(std::string_view id) const {
    return sprites_.empty() || std::find(sprites_.begin(), sprites_.end(), id) != sprites_.end();
}

}  // namespace skypop
