#pragma once
// A scene's world: the one owner of everything the scene keeps per object, the way Box2D's
// world owns its bodies and shapes. By slot: the objects themselves (each a small handle holding
// its position and state, in blocks that never move, so a pointer to one stays good while it
// lives), their generations, scales and details. By collider: their shapes, with where their
// objects keep their positions. By class: the components in the order they came, the per-class
// cache that answers lookups, and the update runs. In creation order: the objects, and the lists
// that lookups by tag and name, taps on the interface and application events walk.
//
// The other engine classes go through the functions below; only the world writes its arrays, and
// one function, endLife(), ends an object's life.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Cells.hpp"
#include "platform/HugePages.hpp"
#include "platform/Pool.hpp"
#include "platform/Vec.hpp"

namespace skypop {

class Classes;
class Collider;
class Component;
class GameObject;
class Scene;
class World;
struct ClassInfo;

// A component lives in its world's pool, and goes back to it.
struct ComponentDelete {
    World* world = nullptr;
    void operator()(Component* component) const noexcept;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;

// An object's state: bits of GameObject's state byte.
namespace objectState {
constexpr std::uint8_t kActiveSelf = 1;
constexpr std::uint8_t kInHierarchy = 2;  // it and every ancestor active
constexpr std::uint8_t kDying = 4;        // destroyed this frame
constexpr std::uint8_t kDead = 8;         // its destroy handlers have run: gone
constexpr std::uint8_t kTemplate = 16;
constexpr std::uint8_t kHandlesContacts = 32;  // one of its components has a contact handler
// In play: updated, tapped, touched and found. Kept as a bit of its own, set from the others
// whenever they change, as every per-frame pass asks it of every object.
constexpr std::uint8_t kLive = 128;

constexpr bool live(std::uint8_t s) {
    return (s & (kInHierarchy | kDying | kDead | kTemplate)) == kInHierarchy;
}
// The state with its live bit told from the other bits.
constexpr std::uint8_t withLive(std::uint8_t s) {
    return static_cast<std::uint8_t>((s & ~kLive) | (live(s) ? kLive : 0));
}
}  // namespace objectState

// An object's handle as a reference keeps it: its slot, and the generation of that slot it was
// made in. When the object's life ends the slot moves on a generation, so a reference holding
// the old one reads the object as gone even after a new object has taken the slot (the scheme
// of Box2D's ids and Godot's ObjectDB).
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no object
};

// A collider in the world: its centre and half extents (a circle's are its radius).
struct WorldBox {
    float cx, cy, hx, hy;
    bool overlaps(const WorldBox& o) const {
        return (cx - o.cx <= hx + o.hx) & (o.cx - cx <= hx + o.hx) & (cy - o.cy <= hy + o.hy) &
               (o.cy - cy <= hy + o.hy);
    }
};

// Colliders' boxes in the world, each part in an array of its own for the broad phase, which
// takes four at a time. A box has no centre of its own: it is its object's position, read where
// the object keeps it, plus the collider's offset, so a move writes nothing here.
struct WorldBoxes {
    huge::Vector<const Vec3*> at;  // the object's position
    huge::Vector<float> ox, oy;    // the offset from it to the centre, scaled
    huge::Vector<float> hx, hy;

    std::size_t size() const { return at.size(); }
    WorldBox operator[](std::size_t i) const {
        return {at[i]->x + ox[i], at[i]->y + oy[i], hx[i], hy[i]};
    }
    void push();
    void move(std::size_t to, std::size_t from);
    void empty(std::size_t i);
    void resize(std::size_t n);
};

// What the contact pass asks of a collider that the broad phase picked, in one record, so that a
// candidate costs one miss and reads no object.
struct ColliderInfo {
    // Flags. kCircle; kLive: its object is live; kHandles: it handles contacts; kOffset: its
    // centre is away from its object's position.
    static constexpr std::uint8_t kCircle = 1, kLive = 2, kHandles = 4, kOffset = 8;
    static constexpr std::uint8_t kShape = kCircle | kOffset;  // set from the collider's shape
    std::uint32_t slot = 0;                                    // the object's
    std::uint32_t serial = 0;         // the order colliders joined the scene in
    std::uint32_t next = UINT32_MAX;  // the object's next collider
    std::uint8_t flags = 0;
};

// One of an object's components, beside what the world asks of it without reading the component:
// its class, and where it came among its class's components in the scene. An object's end reads
// these for each of its components (its lookups, the cache, its destroy hooks), where reading
// each component would cost a miss apiece once thousands of objects come and go.
struct Attached {
    Component* component;  // the object's: it goes with the object (World::free)
    const ClassInfo* cls;
    std::uint64_t order;
};

// A short list of an object's, its components or its children, kept in its world's pool for
// details like the object's details. Objects made and ended by the thousand then never go through
// the heap, which, handed a sweep's worth of small blocks at once, merged them, each block a miss.
template <class T>
class PoolList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::span<const T> items() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    T& back() { return data_[size_ - 1]; }
    void reserve(Pool& pool, std::size_t count) {
        if (count <= capacity_) return;
        auto* more = static_cast<T*>(pool.allocate(count * sizeof(T)));
        std::copy_n(data_, size_, more);
        pool.release(data_, capacity_ * sizeof(T));
        data_ = more;
        capacity_ = static_cast<std::uint32_t>(count);
    }
    void push(Pool& pool, const T& item) {
        if (size_ == capacity_) reserve(pool, std::max<std::size_t>(4, std::size_t{capacity_} * 2));
        data_[size_++] = item;
    }
    // Takes out every item equal to `item`, keeping the order of the rest.
    void erase(const T& item) {
        size_ = static_cast<std::uint32_t>(std::remove(data_, data_ + size_, item) - data_);
    }
    // Gives its room back to the pool.
    void release(Pool& pool) {
        pool.release(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    T* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

// What building, lookups and an object's end read of it, apart from its handle, in one cache
// line. Its name and tag are the world's, which keeps one copy of each string given
// (World::intern): thousands of copies share a few.
struct ObjectDetails {
    static inline const std::string kNone;
    std::uint64_t id = 0;
    const std::string* name = &kNone;
    const std::string* tag = &kNone;
    GameObject* parent = nullptr;
    PoolList<GameObject*> children;
    PoolList<Attached> components;  // the components are the world's to free (World::free)
};

class World {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // What only the world may hand out: the calls that take one change what the world keeps in
    // its objects and components.
    class Key {
        friend class World;
        Key() = default;
    };

    explicit World(Scene& scene);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // Frees every object still held; their lives have ended (see Scene::teardown).
    ~World();

    Scene& scene() const { return scene_; }
    Pool& pool() { return pool_; }

    // ---- Objects and their handles

    GameObject& create(std::uint64_t id, std::string name, GameObject* parent, bool isTemplate);
    // The world and slot of an object, from where it is: its block begins with them.
    static World& of(const GameObject& object) { return *header(object).world; }
    static std::uint32_t slotOf(const GameObject& object) {
        const auto at = reinterpret_cast<std::uintptr_t>(&object);
        return (header(object).block << kBlockBits) |
               static_cast<std::uint32_t>((at & (kBlockBytes - 1)) / kCellBytes);
    }
    Handle handleOf(const GameObject& object) const {
        const std::uint32_t slot = slotOf(object);
        return {slot, slots_[slot].generation};
    }
    bool alive(Handle h) const {
        return h.generation != 0 && h.index < slots_.size() &&
               slots_[h.index].generation == h.generation;
    }
    ObjectDetails& details(const GameObject& object) const {
        return *slots_[slotOf(object)].details;
    }
    Vec3 scale(const GameObject& object) const { return slots_[slotOf(object)].scale; }
    void setScale(GameObject& object, Vec3 scale);
    // The object's state changed: its colliders' flags follow, and when it came into play or
    // left it, the per-class cache.
    void stateChanged(const GameObject& object, bool wasLive);
    // Marks the object and its subtree as dying.
    void markDying(GameObject& object);
    // Marks it dead: its destroy handlers are about to run.
    void markDead(GameObject& object);
    // The end of a life: the object leaves play and every lookup, its slot moves on a
    // generation, so references to it read null, and its colliders go. Its memory waits for
    // sweep() or the world's end. Ending a life twice is harmless.
    void endLife(GameObject& object);
    // Drops the objects whose lives have ended from every list once as many have gone as
    // remain, so that one sweep has been paid for by their removals: removal costs O(dead).
    void sweep();
    // Ends every list; the objects stay until the world goes. Nothing is found meanwhile.
    void clear();

    // Every object that is not a template, in creation order, dead ones marked as such.
    const std::vector<GameObject*>& objects() const { return objects_; }
    // Any object of the scene that is not a template, by id (inactive ones too).
    GameObject* object(std::uint64_t id) const;
    GameObject& objectAt(std::uint32_t slot) const;
    const void* placeOf(std::uint32_t slot) const { return place(slot); }

    // ---- Lookups by tag and by name

    void retag(GameObject& object, std::string tag);
    // Puts the object in the index by name (the scene's own objects and the interface).
    void indexName(GameObject& object);
    std::vector<GameObject*> withTag(std::string_view tag) const;
    // Every object indexed under the name, oldest first, dead or alive.
    std::span<GameObject* const> named(std::string_view name) const;
    // Objects with a button or an image, oldest first: taps on the interface test them.
    void addUiTarget(GameObject& object);
    std::span<GameObject* const> uiTargets() const { return uiTargets_; }

    // ---- Components: their classes' lists, the per-class cache, update runs

    // Gives the object the component; a component of a scene object (not a template) joins
    // its class's list and the update runs, and its class's enter hook runs. The class must be
    // one of the engine's (std::logic_error otherwise).
    void attach(GameObject& object, ComponentPtr component);
    // Room for `count` components in all, so that a copy's components, attached one by one, take
    // one block of each list at once instead of regrowing it.
    void reserveComponents(GameObject& object, std::size_t count);
    // The single live component of a class: the per-class cache, kept exact as components come
    // and objects come into play and leave it, so a lookup is one load.
    Component* cached(std::uint32_t classId) const {
        return classId < cache_.size() ? cache_[classId].component : nullptr;
    }
    // The cache has at least this many entries, those past the engine's classes empty, so that a
    // lookup of a class whose id, a constant, is lower need not ask how many there are: in rise,
    // the bound's load and test took a tenth of the frame.
    static constexpr std::uint32_t kAlwaysCached = 256;
    template <std::uint32_t ClassId>
    Component* cached() const {
        if constexpr (ClassId < kAlwaysCached) {
            return cache_[ClassId].component;
        } else {
            return cached(ClassId);
        }
    }
    // The same, asked from one of the world's objects: its block's header says where the cache
    // is, so that a component's lookup (a balloon asks for the run flag every frame) reads the
    // header and the entry, not the world on the way.
    template <std::uint32_t ClassId>
    static Component* cachedFrom(const GameObject& object) {
        const Header& h = header(object);
        if constexpr (ClassId < kAlwaysCached) {
            return h.cache[ClassId].component;
        } else {
            return ClassId < h.classes ? h.cache[ClassId].component : nullptr;
        }
    }
    void start(Component& component);
    // Per-frame hooks in creation order, one loop a run of one class. Components added while
    // they run wait for the next frame.
    void runUpdates();
    std::span<Component* const> appHandlers() const { return appHandlers_; }

    // ---- Colliders

    // The collider's object is in the scene (a template's colliders never are).
    void addCollider(Collider& collider);
    // Recomputes the collider's box from its shape and its object's scale.
    void reshape(const Collider& collider);
    const WorldBoxes& boxes() const { return boxes_; }
    const ColliderInfo& info(std::uint32_t index) const { return info_[index]; }
    Collider& collider(std::uint32_t index) const { return *colliders_[index]; }
    // The collider's index, or kNone while its object is not in play (a template, or gone).
    std::uint32_t indexOf(const Collider& collider) const;
    bool collidersHaveOffsets() const { return collidersWithOffsets_ != 0; }
    // Colliders of objects with a contact handler.
    std::span<Collider* const> handlerColliders() const { return handlerColliders_; }

private:
    void* place(std::uint32_t slot) const {
        return blocks_[slot >> kBlockBits] + (slot & kCellMask) * kCellBytes;
    }
    std::uint32_t addSlot();
    struct SlotBlock;
    SlotBlock& addBlock();
    void free(GameObject& object);
    const std::string* intern(std::string text);
    void addUpdater(Component& component);
    void setCached(std::uint32_t classId, Component* component, std::uint64_t order);
    void cacheNextAfter(std::uint32_t classId, std::uint64_t order);
    void removeColliders(GameObject& object);
    void closeColliderHoles();
    void refreshCollider(std::uint32_t index);
    void colliderFlags(std::uint32_t slot, std::uint8_t state);
    void handlerAdded(GameObject& object);

    Scene& scene_;
    const Classes& classes_;  // the engine's
    Pool pool_;               // first in, last out: the components in it go before it
    // The details and their lists, in a pool of their own: sharing a size with a class's
    // components, they would lie between them, and a walk over the class would read twice the
    // lines (rise at 1,000 and the drawing of 5,000 balloons were a third slower).
    Pool detailsPool_;

    // Objects, by slot, in blocks aligned to their size, so that an object finds the header at
    // the start of its block by clearing the low bits of its address. The first cells of each
    // block are its header, so the arrays by slot hold unused entries for them.
    static constexpr std::size_t kCellBytes = 16;
    static constexpr std::uint32_t kBlockBits = 10;  // 1024 cells a block, the first two the header
    static constexpr std::uint32_t kCellMask = (1u << kBlockBits) - 1;
    static constexpr std::size_t kBlockBytes = kCellBytes << kBlockBits;
    struct Cached {
        Component* component = nullptr;
        std::uint64_t order = 0;
    };
    struct Header {
        World* world;
        const Cached* cache;    // the world's per-class cache, which never moves
        std::uint32_t classes;  // its entries, at least one for each of the engine's classes
        std::uint32_t block;
    };
    static constexpr std::uint32_t kHeaderCells = (sizeof(Header) + kCellBytes - 1) / kCellBytes;
    static const Header& header(const GameObject& object) {
        const auto at = reinterpret_cast<std::uintptr_t>(&object);
        return *std::launder(reinterpret_cast<const Header*>(at & ~(kBlockBytes - 1)));
    }
    // Blocks are cut from slabs that double in size up to a huge page, so that a small scene
    // takes little memory and a large one walks its objects in huge pages.
    struct Slab {
        unsigned char* memory;
        std::size_t bytes;
    };
    std::vector<Slab> slabs_;
    std::size_t slabBlocksLeft_ = 0;
    std::vector<unsigned char*> blocks_;
    // Which slots of each block are taken. Slots are handed out in the order of memory
    // (Cells.hpp), as the per-frame passes meet objects in the order they were made.
    struct SlotBlock {
        explicit SlotBlock(std::uint32_t n) : number(n) {}
        CellMap<std::size_t{1} << kBlockBits> cells{1u << kBlockBits};
        std::uint32_t number;
    };
    std::deque<SlotBlock> slotBlocks_;  // by block; a deque, as the fill order points at them
    FillOrder<SlotBlock> slotOrder_;
    // What the world keeps by slot, side by side, as an object's making and its end each read
    // or write all of it: one miss, not four, once thousands of objects come and go.
    struct SlotRecord {
        ObjectDetails* details = nullptr;  // in the pool
        Vec3 scale{1, 1, 1};
        std::uint32_t generation = 1;
        std::uint32_t firstCollider = kNone;  // kNone when the object has none
        bool named = false;                   // in the scene's index by name
        bool ended = false;                   // its life has ended (endLife)
    };
    std::vector<SlotRecord> slots_;

    // Creation order. An object whose life has ended stays in these lists, marked dead, until
    // sweep() drops it.
    std::vector<GameObject*> objects_;
    std::vector<GameObject*> templates_;
    std::size_t ended_ = 0;                    // lives ended since the last sweep
    std::unordered_set<std::string> strings_;  // every name and tag given (intern)
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;  // by id
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::vector<GameObject*> uiTargets_;
    std::vector<Component*> appHandlers_;

    // By class id: the components in the order they came, each with its place in that order
    // (kept with its object too, and never reused: 64 bits do not run out), and the cache. Both
    // have an entry for each of the engine's classes from the start; the cache is never resized,
    // as the blocks' headers point at it.
    struct Registered {
        Component* component;
        GameObject* object;  // its, so that a sweep or a search reads objects, not components
        std::uint64_t order;
    };
    std::vector<std::vector<Registered>> byClass_;
    std::vector<Cached> cache_;

    // Components with a per-frame hook in creation order, cut into runs of one class.
    struct UpdateRun {
        const ClassInfo* cls;
        huge::Vector<Component*> components;
    };
    std::vector<UpdateRun> updateRuns_;
    std::size_t endedSinceWalk_ = 0;  // lives ended since the runs were last walked
    std::vector<Component*> lateUpdaters_;
    bool updating_ = false;

    // Colliders, by index, densely packed: the boxes on their own, for the broad phase, which
    // reads every one; and what the contact pass asks of the few it picks.
    WorldBoxes boxes_;
    huge::Vector<ColliderInfo> info_;
    std::vector<Collider*> colliders_;  // nullptr in a hole
    std::uint32_t colliderHoles_ = 0;
    std::uint32_t collidersWithOffsets_ = 0;  // most sit at their objects' positions
    std::uint32_t nextSerial_ = 1;
    std::vector<Collider*> handlerColliders_;
};

}  // namespace skypop
