#include "platform/World.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "platform/Bind.hpp"
#include "platform/Collider.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Scene.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SKYPOP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYPOP_ASAN 1
#endif
#endif

#if defined(SKYPOP_ASAN)
#include <sanitizer/asan_interface.h>
#define SKYPOP_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define SKYPOP_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define SKYPOP_POISON(at, size) ((void)(at), (void)(size))
#define SKYPOP_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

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

bool ended(const GameObject* o) {
    return o->dead();
}
}  // namespace

void WorldBoxes::push() {
    at.push_back(nullptr);
    ox.push_back(0);
    oy.push_back(0);
    hx.push_back(0);
    hy.push_back(0);
}

void WorldBoxes::move(std::size_t to, std::size_t from) {
    at[to] = at[from];
    ox[to] = ox[from];
    oy[to] = oy[from];
    hx[to] = hx[from];
    hy[to] = hy[from];
}

void WorldBoxes::empty(std::size_t i) {
    // Far from anything, so that no box meets it whatever its offset and size, which stay as
    // they were: a hole writes one array, not five.
    static constexpr Vec3 kNowhere{1e30f, 1e30f, 0};
    at[i] = &kNowhere;
}

void WorldBoxes::resize(std::size_t n) {
    at.resize(n);
    ox.resize(n);
    oy.resize(n);
    hx.resize(n);
    hy.resize(n);
}

World::World(Scene& scene)
    : scene_(scene),
      classes_(scene.engine().classes()),
      byClass_(classes_.count()),
      cache_(std::max<std::size_t>(classes_.count(), kAlwaysCached)) {}

World::~World() {
    clear();
    for (GameObject* o : objects_) free(*o);
    for (GameObject* o : templates_) free(*o);
    for (const Slab& s : slabs_) huge::release(s.memory, s.bytes, kBlockBytes);
}

// ---- Objects and their handles

GameObject& World::objectAt(std::uint32_t slot) const {
    return *std::launder(static_cast<GameObject*>(place(slot)));
}

std::uint32_t World::addSlot() {
    static_assert(std::is_trivially_destructible_v<Header>);
    const auto cell = slotOrder_.take([this]() -> SlotBlock& { return addBlock(); });
    const std::uint32_t slot = (cell.block->number << kBlockBits) | cell.index;
    SlotRecord& record = slots_[slot];
    record.scale = {1, 1, 1};
    record.named = record.ended = false;
    SKYPOP_UNPOISON(place(slot), kCellBytes);
    return slot;
}

World::SlotBlock& World::addBlock() {
    if (slabBlocksLeft_ == 0) {
        // 1, 2, 4 ... blocks a slab, up to a huge page's worth.
        static_assert((kBlockBytes << 7) == huge::kPageBytes);
        const std::size_t bytes = kBlockBytes << std::min<std::size_t>(slabs_.size(), 7);
        slabs_.push_back({static_cast<unsigned char*>(huge::allocate(bytes, kBlockBytes)), bytes});
        slabBlocksLeft_ = bytes / kBlockBytes;
    }
    unsigned char* block =
        slabs_.back().memory + slabs_.back().bytes - slabBlocksLeft_ * kBlockBytes;
    --slabBlocksLeft_;
    const auto number = static_cast<std::uint32_t>(blocks_.size());
    new (block) Header{this, cache_.data(), static_cast<std::uint32_t>(cache_.size()), number};
    blocks_.push_back(block);
    SKYPOP_POISON(block + kHeaderCells * kCellBytes, kBlockBytes - kHeaderCells * kCellBytes);
    const std::size_t slots = blocks_.size() << kBlockBits;
    slots_.resize(slots);
    SlotBlock& cells = slotBlocks_.emplace_back(number);
    // Its first cells are its header: they are never handed out.
    for (std::uint32_t k = 0; k < kHeaderCells; ++k) cells.cells.take();
    return cells;
}

GameObject& World::create(std::uint64_t id, std::string name, GameObject* parent, bool isTemplate) {
    const std::uint32_t slot = addSlot();
    isTemplate = isTemplate || (parent && parent->isTemplate());
    // One cache line with 64-bit pointers, a block the pool keeps aligned.
    static_assert(sizeof(ObjectDetails) <= 64 && std::is_trivially_destructible_v<ObjectDetails>);
    ObjectDetails& d = *new (detailsPool_.allocate(sizeof(ObjectDetails))) ObjectDetails();
    d.id = id;
    d.name = intern(std::move(name));
    d.parent = parent;
    slots_[slot].details = &d;
    GameObject& o = *new (place(slot)) GameObject(parent, isTemplate);
    if (parent) details(*parent).children.push(detailsPool_, &o);
    (isTemplate ? templates_ : objects_).push_back(&o);
    return o;
}

// Under AddressSanitizer a slot's place is out of bounds while no object holds it, so a
// pointer kept to a gone object is caught when it is used.
void World::free(GameObject& o) {
    const std::uint32_t slot = slotOf(o);
    endLife(o);
    // Its components go back to the pool with it.
    SlotRecord& record = slots_[slot];
    for (const Attached& a : record.details->components.items()) {
        ComponentDelete{this}(a.component);
    }
    record.details->components.release(detailsPool_);
    record.details->children.release(detailsPool_);
    detailsPool_.release(record.details, sizeof(ObjectDetails));
    record.details = nullptr;
    static_assert(std::is_trivially_destructible_v<GameObject>);
    SKYPOP_POISON(place(slot), kCellBytes);
    slotOrder_.release(slotBlocks_[slot >> kBlockBits], slot & kCellMask);
}

void World::setScale(GameObject& object, Vec3 scale) {
    const std::uint32_t slot = slotOf(object);
    slots_[slot].scale = scale;
    for (std::uint32_t c = slots_[slot].firstCollider; c != kNone; c = info_[c].next) {
        refreshCollider(c);
    }
}

void World::markDying(GameObject& root) {
    root.set(objectState::kDying, true, Key{});
    ObjectDetails& d = details(root);
    // A handler may add children while we walk; index, don't iterate.
    for (std::size_t i = 0; i < d.children.size(); ++i) markDying(*d.children.items()[i]);
}

void World::markDead(GameObject& object) {
    object.set(objectState::kDead, true, Key{});
}

void World::endLife(GameObject& o) {
    SlotRecord& record = slots_[slotOf(o)];
    if (record.ended) return;
    record.ended = true;
    const ObjectDetails& d = *record.details;
    if (!o.dead()) markDead(o);
    removeColliders(o);
    if (GameObject* parent = d.parent; parent && !parent->dead()) {
        details(*parent).children.erase(&o);
    }
    // Generation 0 means "no object": skip it when the count wraps.
    std::uint32_t& generation = record.generation;
    if (++generation == 0) ++generation;
    ++ended_;
    ++endedSinceWalk_;
}

void World::stateChanged(const GameObject& object, bool wasLive) {
    const std::uint32_t slot = slotOf(object);
    colliderFlags(slot, object.state());
    const bool live = object.live();
    if (live == wasLive) return;
    // The cache holds the first live component of each class. One that comes into play is
    // cached if it comes before it; when the cached one leaves play the next live one after it
    // is, as none before it was live. Each search starts where the last one ended, so over a
    // scene's life the dead are passed once.
    const ObjectDetails& d = *slots_[slot].details;
    for (const Attached& a : d.components.items()) {
        const std::uint32_t id = a.cls->id;
        const Cached& cached = cache_[id];
        if (live && (!cached.component || a.order < cached.order)) {
            setCached(id, a.component, a.order);
        } else if (!live && cached.component == a.component) {
            cacheNextAfter(id, a.order);
        }
    }
}

void World::sweep() {
    // A sweep costs about what the lists hold; once as many have gone as remain, it has
    // been paid for by their removals.
    if (ended_ < 64 || ended_ * 2 < objects_.size()) return;
    auto gone = [](const Component* c) { return c->object().dead(); };
    std::erase_if(appHandlers_, gone);
    for (auto& list : byClass_) {
        std::erase_if(list, [](const Registered& r) { return r.object->dead(); });
    }
    for (auto& [tag, list] : byTag_) std::erase_if(list, ended);
    for (auto& [name, list] : byName_) std::erase_if(list, ended);
    std::erase_if(uiTargets_, ended);
    // Runs that meet once the dead between them are gone become one.
    std::vector<UpdateRun> runs;
    for (UpdateRun& run : updateRuns_) {
        std::erase_if(run.components, gone);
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
        free(*o);
        return true;
    });
    ended_ = 0;
}

void World::clear() {
    // Nothing is found while the lives end.
    std::fill(cache_.begin(), cache_.end(), Cached{});
    for (auto& list : byClass_) list.clear();
    handlerColliders_.clear();
    for (GameObject* o : objects_) endLife(*o);
    for (GameObject* o : templates_) endLife(*o);
    updateRuns_.clear();
    lateUpdaters_.clear();
    appHandlers_.clear();
    byTag_.clear();
    byName_.clear();
    uiTargets_.clear();
}

// Ids grow with creation, and objects_ keeps creation order.
GameObject* World::object(std::uint64_t id) const {
    auto it = std::lower_bound(
        objects_.begin(), objects_.end(), id,
        [](const GameObject* o, std::uint64_t wanted) { return o->id() < wanted; });
    return it == objects_.end() || (*it)->id() != id || (*it)->dead() ? nullptr : *it;
}

// ---- Lookups by tag and by name

void World::retag(GameObject& o, std::string tag) {
    ObjectDetails& d = details(o);
    if (*d.tag == tag) return;
    if (!o.isTemplate()) {
        if (!d.tag->empty()) std::erase(byTag_[*d.tag], &o);
        if (!tag.empty()) insertById(byTag_[tag], &o);
    }
    d.tag = intern(std::move(tag));
}

const std::string* World::intern(std::string text) {
    return text.empty() ? &ObjectDetails::kNone : &*strings_.insert(std::move(text)).first;
}

void World::indexName(GameObject& o) {
    SlotRecord& record = slots_[slotOf(o)];
    if (record.named) return;
    record.named = true;
    insertById(byName_[*record.details->name], &o);
}

std::vector<GameObject*> World::withTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second) {
        if (o->live()) out.push_back(o);
    }
    return out;
}

std::span<GameObject* const> World::named(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return {};
    return it->second;
}

void World::addUiTarget(GameObject& o) {
    if (uiTargets_.empty() || uiTargets_.back() != &o) uiTargets_.push_back(&o);
}

// ---- Components

void ComponentDelete::operator()(Component* c) const noexcept {
    const std::size_t size = c->classInfo().size;
    c->~Component();
    world->pool().release(c, size);
}

void World::reserveComponents(GameObject& o, std::size_t count) {
    details(o).components.reserve(detailsPool_, count);
}

void World::attach(GameObject& o, ComponentPtr component) {
    Component& c = *component;
    const ClassInfo& cls = c.classInfo();
    // An id is a place in the scene's classes only: another list may give it to another class.
    if (!classes_.holds(cls)) {
        throw std::logic_error("class " + cls.name + " is not among the scene's classes");
    }
    c.attachTo(o, Key{});
    ObjectDetails& d = details(o);
    if (cls.hasContact) o.set(objectState::kHandlesContacts, true, Key{});
    d.components.push(detailsPool_, {&c, &cls, 0});
    component.release();
    if (o.isTemplate()) return;
    std::vector<Registered>& same = byClass_[cls.id];
    const std::uint64_t order = same.empty() ? 0 : same.back().order + 1;
    d.components.back().order = order;
    same.push_back({&c, &o, order});
    // The newest of its class: cached only if there was none.
    if (!cache_[cls.id].component && o.live()) setCached(cls.id, &c, order);
    if (cls.hasUpdate) addUpdater(c);
    if (cls.hasAppEvent) appHandlers_.push_back(&c);
    if (cls.hasContact) handlerAdded(o);
    if (cls.entered) cls.entered(*this, c);
    scene_.componentAttached(c);
}

void World::start(Component& c) {
    c.markStarted(Key{});
    c.start();
}

void World::setCached(std::uint32_t classId, Component* c, std::uint64_t order) {
    cache_[classId] = {c, order};
}

void World::cacheNextAfter(std::uint32_t classId, std::uint64_t order) {
    const std::vector<Registered>& same = byClass_[classId];
    auto at = std::upper_bound(same.begin(), same.end(), order,
                               [](std::uint64_t o, const Registered& x) { return o < x.order; });
    for (; at < same.end(); ++at) {
        if (at->object->live()) {
            setCached(classId, at->component, at->order);
            return;
        }
    }
    cache_[classId].component = nullptr;
}

void World::addUpdater(Component& c) {
    if (updating_) {
        lateUpdaters_.push_back(&c);
        return;
    }
    const ClassInfo& cls = c.classInfo();
    if (updateRuns_.empty() || updateRuns_.back().cls != &cls) updateRuns_.push_back({&cls, {}});
    updateRuns_.back().components.push_back(&c);
}

void World::runUpdates() {
    // The runs take in nobody while they run: components added meanwhile wait for the next
    // frame. The dead leave as each run's walk meets them, and at a sweep.
    updating_ = true;
    const bool someEnded = endedSinceWalk_ != 0;
    endedSinceWalk_ = 0;
    for (UpdateRun& run : updateRuns_) {
        auto& list = run.components;
        list.resize(run.cls->updateAll(list.data(), list.size(), someEnded));
    }
    updating_ = false;
    for (Component* c : lateUpdaters_) addUpdater(*c);
    lateUpdaters_.clear();
}

// ---- Colliders

void World::addCollider(Collider& collider) {
    GameObject& o = collider.object();
    const std::uint32_t slot = slotOf(o);
    const auto index = static_cast<std::uint32_t>(colliders_.size());
    colliders_.push_back(&collider);
    boxes_.push();
    info_.push_back({slot, nextSerial_++, kNone, 0});
    // At the end of the object's chain, so that its colliders keep the order they came in.
    std::uint32_t* link = &slots_[slot].firstCollider;
    while (*link != kNone) link = &info_[*link].next;
    *link = index;
    refreshCollider(index);
    colliderFlags(slot, o.state());
    if (o.hasContactHandler()) handlerColliders_.push_back(&collider);
}

void World::handlerAdded(GameObject& o) {
    for (std::uint32_t c = slots_[slotOf(o)].firstCollider; c != kNone; c = info_[c].next) {
        Collider* collider = colliders_[c];
        if (std::find(handlerColliders_.begin(), handlerColliders_.end(), collider) ==
            handlerColliders_.end()) {
            handlerColliders_.push_back(collider);
        }
    }
}

std::uint32_t World::indexOf(const Collider& collider) const {
    std::uint32_t c = slots_[slotOf(collider.object())].firstCollider;
    while (c != kNone && colliders_[c] != &collider) c = info_[c].next;
    return c;
}

void World::reshape(const Collider& collider) {
    if (const std::uint32_t index = indexOf(collider); index != kNone) refreshCollider(index);
}

void World::removeColliders(GameObject& o) {
    const std::uint32_t slot = slotOf(o);
    for (std::uint32_t c = slots_[slot].firstCollider; c != kNone;) {
        const std::uint32_t next = info_[c].next;
        if (o.hasContactHandler()) std::erase(handlerColliders_, colliders_[c]);
        if (info_[c].flags & ColliderInfo::kOffset) --collidersWithOffsets_;
        // A hole, until there are enough to close at once: the broad phase finds nothing there.
        colliders_[c] = nullptr;
        boxes_.empty(c);
        info_[c] = {};
        ++colliderHoles_;
        c = next;
    }
    slots_[slot].firstCollider = kNone;
    if (colliderHoles_ * 4 >= colliders_.size()) closeColliderHoles();
}

// The colliders keep the order they came in, rather than one taking another's place, as the
// broad phase reads their objects' positions in their order, and objects made one after another
// lie one after another. The pass costs what the arrays hold, paid for by the quarter of them
// that went since the last.
void World::closeColliderHoles() {
    std::vector<std::uint32_t> to(colliders_.size(), kNone);
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
        if (!colliders_[i]) continue;
        to[i] = kept;
        // The object's first collider is the first of its colliders in the arrays.
        std::uint32_t& first = slots_[info_[i].slot].firstCollider;
        if (first == i) first = kept;
        if (i != kept) {
            colliders_[kept] = colliders_[i];
            boxes_.move(kept, i);
            info_[kept] = info_[i];
        }
        ++kept;
    }
    colliders_.resize(kept);
    boxes_.resize(kept);
    info_.resize(kept);
    for (ColliderInfo& info : info_) {
        if (info.next != kNone) info.next = to[info.next];
    }
    colliderHoles_ = 0;
}

void World::refreshCollider(std::uint32_t index) {
    const Collider& c = *colliders_[index];
    const std::uint32_t slot = info_[index].slot;
    const Vec3 s = slots_[slot].scale;
    const float sx = std::fabs(s.x), sy = std::fabs(s.y);
    const bool circle = c.shape() == Collider::Shape::Circle;
    boxes_.at[index] = objectAt(slot).positionInPlace();
    boxes_.ox[index] = c.offsetFromObject().x * s.x;
    boxes_.oy[index] = c.offsetFromObject().y * s.y;
    std::uint8_t& flags = info_[index].flags;
    const bool hadOffset = (flags & ColliderInfo::kOffset) != 0;
    const bool hasOffset = boxes_.ox[index] != 0 || boxes_.oy[index] != 0;
    if (hasOffset && !hadOffset) ++collidersWithOffsets_;
    if (hadOffset && !hasOffset) --collidersWithOffsets_;
    flags = static_cast<std::uint8_t>((flags & ~ColliderInfo::kShape) |
                                      (circle ? ColliderInfo::kCircle : 0) |
                                      (hasOffset ? ColliderInfo::kOffset : 0));
    boxes_.hx[index] = c.halfExtents().x * (circle ? std::max(sx, sy) : sx);
    boxes_.hy[index] = circle ? boxes_.hx[index] : c.halfExtents().y * sy;
}

void World::colliderFlags(std::uint32_t slot, std::uint8_t state) {
    const std::uint8_t bits =
        (objectState::live(state) ? ColliderInfo::kLive : 0) |
        ((state & objectState::kHandlesContacts) ? ColliderInfo::kHandles : 0);
    for (std::uint32_t c = slots_[slot].firstCollider; c != kNone; c = info_[c].next) {
        info_[c].flags = static_cast<std::uint8_t>((info_[c].flags & ColliderInfo::kShape) | bits);
    }
}

}  // namespace skypop
