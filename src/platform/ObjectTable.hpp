#pragma once
// A scene's objects as the per-frame loops read them, the way Box2D keeps its body sims apart
// from its bodies: positions, scales and states in arrays by object slot, and the colliders'
// boxes in the world in arrays by collider, refreshed whenever their objects move. A
// GameObject is a handle into these arrays.

#include <cstdint>
#include <vector>

#include "platform/Vec.hpp"

namespace skypop {

class Collider;

// An object's state: bits of ObjectTable::state.
namespace objectState {
constexpr std::uint8_t kActiveSelf = 1;
constexpr std::uint8_t kInHierarchy = 2;  // it and every ancestor active
constexpr std::uint8_t kDying = 4;        // destroyed this frame
constexpr std::uint8_t kDead = 8;         // its destroy handlers have run: gone
constexpr std::uint8_t kTemplate = 16;

// In play: updated, tapped, touched and found.
constexpr bool live(std::uint8_t s) {
    return (s & (kInHierarchy | kDying | kDead | kTemplate)) == kInHierarchy;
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

class ObjectTable {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // Objects, by slot.
    std::vector<Vec3> position;
    std::vector<Vec3> scale;
    std::vector<std::uint8_t> state;
    std::vector<std::uint32_t> firstCollider;  // kNone, or the object's first collider

    // Colliders, by index, densely packed.
    std::vector<WorldBox> boxes;
    std::vector<Vec2> offsets;  // from the object's position to the box's centre, scaled
    std::vector<std::uint32_t> nextCollider;  // the next collider of the same object, or kNone
    std::vector<std::uint32_t> colliderSlot;  // the object it belongs to
    std::vector<Collider*> colliders;

    bool live(std::uint32_t slot) const { return objectState::live(state[slot]); }

    // Inline: balloons move every frame.
    void moveTo(std::uint32_t slot, Vec3 p) {
        position[slot] = p;
        for (std::uint32_t c = firstCollider[slot]; c != kNone; c = nextCollider[c]) {
            boxes[c].cx = p.x + offsets[c].x;
            boxes[c].cy = p.y + offsets[c].y;
        }
    }
    void rescale(std::uint32_t slot, Vec3 s);

    // A slot for a new object (one that a removed object left, or a new one).
    std::uint32_t addObject();
    void removeObject(std::uint32_t slot);

    // Colliders join as their objects enter play and leave by swapping with the last.
    std::uint32_t addCollider(Collider& collider, std::uint32_t slot);
    void removeCollider(std::uint32_t index);
    // Recomputes the box from the collider's shape and its object's place and scale.
    void refreshCollider(std::uint32_t index);

private:
    std::vector<std::uint32_t> freeSlots_;
};

}  // namespace skypop
