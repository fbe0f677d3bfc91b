#pragma once
// A scene's objects as the per-frame loops read them, the way Box2D keeps its bodies' sims in
// arrays: by object slot, the objects themselves (each a small handle holding its position and
// state, in blocks that never move, so a reference to one stays good), their scales and their
// details; by collider, the colliders' boxes in the world, refreshed whenever their objects
// move, and what the contact pass needs to know of each.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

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
constexpr std::uint8_t kMoreColliders = 64;    // more than one collider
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

// Colliders' boxes in the world: the centres side by side, as a move writes them in one go,
// and the half extents each in an array of their own. The contact pass tests four in one go.
struct WorldBoxes {
    std::vector<Vec2> centre;
    std::vector<float> hx, hy;

    std::size_t size() const { return centre.size(); }
    WorldBox operator[](std::size_t i) const { return {centre[i].x, centre[i].y, hx[i], hy[i]}; }
    void set(std::size_t i, const WorldBox& b) {
        centre[i] = {b.cx, b.cy};
        hx[i] = b.hx;
        hy[i] = b.hy;
    }
    void push(const WorldBox& b) {
        centre.push_back({b.cx, b.cy});
        hx.push_back(b.hx);
        hy.push_back(b.hy);
    }
    void pop() {
        centre.pop_back();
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
    // The scene's answers to lookups by class id (see Scene::find), here beside the scene
    // pointer, as a component reaches this table through its object in one step.
    static constexpr std::uint32_t kMaxClasses = 256;  // a program has a few dozen
    mutable std::array<Component*, kMaxClasses> found;

    // Objects, by slot. A slot's place for its GameObject: construct one there after
    // addObject(), destroy it before removeObject(). (Defined with GameObject.)
    void* place(std::uint32_t slot) const {
        return &blocks_[slot >> kBlockBits][slot & ((1u << kBlockBits) - 1)];
    }
    inline GameObject& object(std::uint32_t slot) const;
    std::uint32_t addObject();
    void removeObject(std::uint32_t slot);
    std::vector<Vec3> scale;
    std::vector<std::unique_ptr<ObjectDetails>> details;

    // Colliders, by index, densely packed: the boxes on their own, for the contact pass.
    struct ColliderLink {
        Vec2 offset;                 // from the object's position to the box's centre, scaled
        std::uint32_t next = kNone;  // the object's next collider
        std::uint32_t slot = 0;      // the object's slot
    };
    WorldBoxes boxes;
    std::vector<ColliderLink> links;
    std::vector<std::uint32_t> serials;  // the order colliders joined the scene in
    // What the contact pass asks of a collider and its object, kept here so that it reads no
    // object: bits kCircle, kLive (its object is live), kHandles (it has a contact handler).
    static constexpr std::uint8_t kCircle = 1, kLive = 2, kHandles = 4;
    std::vector<std::uint8_t> flags;
    std::vector<Collider*> colliders;

    // An object with more than one collider moved: the boxes after its first follow.
    void moveMoreColliders(std::uint32_t first, Vec3 p) {
        for (std::uint32_t c = links[first].next; c != kNone; c = links[c].next) {
            boxes.centre[c] = {p.x + links[c].offset.x, p.y + links[c].offset.y};
        }
    }
    // The object's state changed: its colliders' flags follow.
    void objectChanged(std::uint32_t first, std::uint8_t state);

    // Colliders join as their objects enter play and leave by swapping with the last.
    std::uint32_t addCollider(Collider& collider, std::uint32_t slot, std::uint32_t serial);
    void removeCollider(std::uint32_t index);
    // Recomputes the box from the collider's shape and its object's place and scale.
    void refreshCollider(std::uint32_t index);

private:
    friend class GameObject;
    // The object's copy of its first collider's place and offset, and whether it has more.
    void syncFirst(std::uint32_t slot);
    // The centres moved in memory: every object's pointer to its first follows.
    void syncAllFirsts();

    static constexpr std::uint32_t kBlockBits = 10;  // 1024 objects a block
    struct alignas(8) Cell {
        unsigned char bytes[48];
    };
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    std::uint32_t slots_ = 0;
    std::vector<std::uint32_t> freeSlots_;
    Vec2 spare_;  // where an object without a collider writes its box's centre, never read
};

}  // namespace skypop
