#pragma once
// A scene's objects as the per-frame loops read them, the way Box2D keeps its bodies' sims in
// arrays: by object slot, the objects themselves (each a small handle holding its position and
// state, in blocks that never move, so a reference to one stays good), their scales and their
// details; by collider, the colliders' shapes, with where their objects keep their positions,
// and what the contact pass needs to know of each.

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/HugePages.hpp"
#include "platform/Vec.hpp"

namespace skypop {

class Collider;
class Component;
class GameObject;
class Scene;
struct ObjectDetails;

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

// A collider in the world: its centre and half extents (a circle's are its radius).
struct WorldBox {
    float cx, cy, hx, hy;
    bool overlaps(const WorldBox& o) const {
        return (cx - o.cx <= hx + o.hx) & (o.cx - cx <= hx + o.hx) & (cy - o.cy <= hy + o.hy) &
               (o.cy - cy <= hy + o.hy);
    }
};

// Colliders' boxes in the world, each part in an array of its own for the contact pass, which
// takes four at a time. A box has no centre of its own: it is its object's position, read where
// the object keeps it, plus the collider's offset, so a move writes nothing here.
struct WorldBoxes {
    huge::Vector<const Vec3*> at;  // the object's position
    huge::Vector<float> ox, oy;    // the offset from it to the centre, scaled
    huge::Vector<float> hx, hy;

    std::size_t size() const { return at.size(); }
    bool offset(std::size_t i) const { return ox[i] != 0 || oy[i] != 0; }
    WorldBox operator[](std::size_t i) const {
        return {at[i]->x + ox[i], at[i]->y + oy[i], hx[i], hy[i]};
    }
    void push() {
        at.push_back(nullptr);
        ox.push_back(0);
        oy.push_back(0);
        hx.push_back(0);
        hy.push_back(0);
    }
    void move(std::size_t to, std::size_t from) {
        at[to] = at[from];
        ox[to] = ox[from];
        oy[to] = oy[from];
        hx[to] = hx[from];
        hy[to] = hy[from];
    }
    void pop() {
        at.pop_back();
        ox.pop_back();
        oy.pop_back();
        hx.pop_back();
        hy.pop_back();
    }
};

class ObjectTable {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    explicit ObjectTable(Scene& owner);
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
    ~ObjectTable();

    Scene* scene;
    // The scene's answers to lookups by class id, kept exact (see Scene::livenessChanged),
    // here beside the scene pointer, as a component reaches this table through its object in
    // one step.
    static constexpr std::uint32_t kMaxClasses = 256;  // a program has a few dozen
    std::array<Component*, kMaxClasses> found;

    // Objects, by slot. A slot's place for its GameObject: construct one there after
    // addObject(), destroy it before removeObject(). (Defined with GameObject.)
    static constexpr std::size_t kCellBytes = 16;
    void* place(std::uint32_t slot) const {
        return blocks_[slot >> kBlockBits] + (slot & kCellMask) * kCellBytes;
    }
    inline GameObject& object(std::uint32_t slot) const;
    std::uint32_t addObject();
    void removeObject(std::uint32_t slot);

    // An object's table and slot, from where it is: its block begins with them.
    static ObjectTable& of(const void* object) { return *header(object).table; }
    static std::uint32_t slotOf(const void* object) {
        const auto at = reinterpret_cast<std::uintptr_t>(object);
        return (header(object).block << kBlockBits) |
               static_cast<std::uint32_t>((at & (kBlockBytes - 1)) / kCellBytes);
    }

    // By slot, what the per-frame passes do not read. The first cell of each block is its
    // header, so these hold an unused entry for it.
    std::vector<Vec3> scale;
    std::vector<std::unique_ptr<ObjectDetails>> details;
    std::vector<std::uint32_t> firstCollider;  // kNone when the object has none

    // Colliders, by index, densely packed: the boxes on their own, for the contact pass's first
    // step, which reads every one; and in one place, what it asks of the few that step picks, each
    // far from the last, so that it reads no object: the flags are bits kCircle, kLive (its object
    // is live) and kHandles (its object has a contact handler).
    WorldBoxes boxes;
    static constexpr std::uint8_t kCircle = 1, kLive = 2, kHandles = 4;
    struct ColliderInfo {
        std::uint32_t slot = 0;      // the object's
        std::uint32_t serial = 0;    // the order colliders joined the scene in
        std::uint32_t next = kNone;  // the object's next collider
        std::uint8_t flags = 0;
    };
    huge::Vector<ColliderInfo> info;
    std::vector<Collider*> colliders;
    std::uint32_t collidersWithOffsets = 0;  // most sit at their objects' positions

    // The object's state changed: its colliders' flags follow.
    void objectChanged(std::uint32_t slot, std::uint8_t state);

    // Colliders join as their objects enter play and leave by swapping with the last.
    std::uint32_t addCollider(Collider& collider, std::uint32_t slot, std::uint32_t serial);
    void removeCollider(std::uint32_t index);
    // Recomputes the box from the collider's shape and its object's scale.
    void refreshCollider(std::uint32_t index);

private:
    // Blocks of objects, each aligned to its size, so that an object finds the header at the
    // start of its block by clearing the low bits of its address.
    static constexpr std::uint32_t kBlockBits = 10;  // 1024 cells a block, the first the header
    static constexpr std::uint32_t kCellMask = (1u << kBlockBits) - 1;
    static constexpr std::size_t kBlockBytes = kCellBytes << kBlockBits;
    struct Header {
        ObjectTable* table;
        std::uint32_t block;
    };
    static_assert(sizeof(Header) <= kCellBytes);
    static const Header& header(const void* object) {
        const auto at = reinterpret_cast<std::uintptr_t>(object);
        return *std::launder(reinterpret_cast<const Header*>(at & ~(kBlockBytes - 1)));
    }
    static_assert(std::is_trivially_destructible_v<Header>);
    // Blocks are cut from slabs that double in size up to a huge page, so that a small scene
    // takes little memory and a large one walks its objects in huge pages.
    struct Slab {
        unsigned char* memory;
        std::size_t bytes;
    };
    std::vector<Slab> slabs_;
    std::size_t slabBlocksLeft_ = 0;
    std::vector<unsigned char*> blocks_;
    std::uint32_t slots_ = 0;
    std::vector<std::uint32_t> freeSlots_;
};

}  // namespace skypop
