/*
 * Hands out object slots in fixed blocks of memory and keeps the packed collider arrays in step
 * with them. A slot comes from the free list or the end of the newest block, and indexes scale,
 * details and firstCollider alike. Each object's colliders form a chain of indices through info,
 * which addCollider extends and removeCollider repairs. The GameObject must already be constructed
 * in its slot when a collider is added, since its position and state are read there.
 */
#include "platform/ObjectTable.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Collider.hpp"
#include "platform/GameObject.hpp"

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

ObjectTable::ObjectTable(Scene& owner) : scene(&owner) {}

ObjectTable::~ObjectTable() {
    // Frees memory only: no GameObject destructor runs here.
    for (const Slab& s : slabs_) huge::release(s.memory, s.bytes, kBlockBytes);
}

std::uint32_t ObjectTable::addObject() {
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        // slots_ counts header cells too, so a multiple of 1024 means every block is full. Slot 0
        // is a header, and the first object gets slot 1.
        if ((slots_ & kCellMask) == 0) {
            // A new block: its first cell is its header, an unused slot.
            if (slabBlocksLeft_ == 0) {
                // 1, 2, 4 ... blocks a slab, up to a huge page's worth.
                static_assert((kBlockBytes << 7) == huge::kPageBytes);
                // The shift is the number of slabs before this one: the first holds one 16 KiB
                // block, the fourth 8, and the eighth and later ones 128, which is 2 MiB.
                const std::size_t bytes = kBlockBytes << std::min<std::size_t>(slabs_.size(), 7);
                slabs_.push_back(
                    {static_cast<unsigned char*>(huge::allocate(bytes, kBlockBytes)), bytes});
                slabBlocksLeft_ = bytes / kBlockBytes;
            }
            unsigned char* block =
                slabs_.back().memory + slabs_.back().bytes - slabBlocksLeft_ * kBlockBytes;
            --slabBlocksLeft_;
            new (block) Header{this, static_cast<std::uint32_t>(blocks_.size())};
            blocks_.push_back(block);
            SKYPOP_POISON(block + kCellBytes, kBlockBytes - kCellBytes);
            ++slots_;
            scale.emplace_back();
            details.emplace_back();
            firstCollider.push_back(kNone);
        }
        slot = slots_++;
        scale.push_back({1, 1, 1});
        details.emplace_back();
        firstCollider.push_back(kNone);
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        // Only the scale is reset on reuse. firstCollider must already be kNone, as it is once
        // removeCollider has taken the last holder's colliders.
        scale[slot] = {1, 1, 1};
    }
    SKYPOP_UNPOISON(place(slot), kCellBytes);
    return slot;
}

// Under AddressSanitizer a slot's place is out of bounds while no object holds it, so a
// pointer kept to a gone object is caught when it is used.
void ObjectTable::removeObject(std::uint32_t slot) {
    SKYPOP_POISON(place(slot), kCellBytes);
    freeSlots_.push_back(slot);
}

std::uint32_t ObjectTable::addCollider(Collider& collider, std::uint32_t slot,
                                       std::uint32_t serial) {
    const auto index = static_cast<std::uint32_t>(colliders.size());
    colliders.push_back(&collider);
    boxes.push();
    info.push_back({slot, serial, kNone, 0});
    // At the end of the object's chain, so that its colliders keep the order they came in.
    std::uint32_t* link = &firstCollider[slot];
    while (*link != kNone) link = &info[*link].next;
    *link = index;
    collider.index_ = index;
    // The pushed box has zero offsets, so a non-zero one is counted exactly once. This sets
    // kCircle; objectChanged then fills in the other flags.
    refreshCollider(index);
    objectChanged(slot, object(slot).state_);
    return index;
}

void ObjectTable::removeCollider(std::uint32_t index) {
    // Points whatever led to `from` in the object's chain at `to`.
    auto relink = [this](std::uint32_t slot, std::uint32_t from, std::uint32_t to) {
        std::uint32_t* link = &firstCollider[slot];
        while (*link != from) link = &info[*link].next;
        *link = to;
    };
    relink(info[index].slot, index, info[index].next);
    colliders[index]->index_ = kNone;
    // Must be asked before the last box overwrites this one.
    if (boxes.offset(index)) --collidersWithOffsets;
    const auto last = static_cast<std::uint32_t>(colliders.size() - 1);
    if (index != last) {
        // The last one takes the hole: its object's chain now leads to the new place.
        relink(info[last].slot, last, index);
        colliders[index] = colliders[last];
        boxes.move(index, last);
        // next is copied too, so the rest of the chain stays attached: when 4 moves into hole 2, a
        // chain 1, 4, 3 becomes 1, 2, 3.
        info[index] = info[last];
        colliders[index]->index_ = index;
    }
    colliders.pop_back();
    boxes.pop();
    info.pop_back();
}

void ObjectTable::refreshCollider(std::uint32_t index) {
    const Collider& c = *colliders[index];
    const std::uint32_t slot = info[index].slot;
    const Vec3 s = scale[slot];
    const float sx = std::fabs(s.x), sy = std::fabs(s.y);
    const bool circle = c.shape_ == Collider::Shape::Circle;
    std::uint8_t& flags = info[index].flags;
    flags = static_cast<std::uint8_t>((flags & ~kCircle) | (circle ? kCircle : 0));
    boxes.at[index] = &object(slot).position_;
    const bool hadOffset = boxes.offset(index);
    // The offset keeps the scale's sign, so a mirrored object mirrors its collider's place, while
    // the extents use absolute values.
    boxes.ox[index] = c.offset_.x * s.x;
    boxes.oy[index] = c.offset_.y * s.y;
    const bool hasOffset = boxes.offset(index);
    if (hasOffset && !hadOffset) ++collidersWithOffsets;
    if (hadOffset && !hasOffset) --collidersWithOffsets;
    // A circle stays round under uneven scale by taking the larger factor: half_.x of 2 with scale
    // (1, -3) gives 6 both ways.
    boxes.hx[index] = c.half_.x * (circle ? std::max(sx, sy) : sx);
    boxes.hy[index] = circle ? boxes.hx[index] : c.half_.y * sy;
}

void ObjectTable::objectChanged(std::uint32_t slot, std::uint8_t state) {
    const std::uint8_t bits = (objectState::live(state) ? kLive : 0) |
                              ((state & objectState::kHandlesContacts) ? kHandles : 0);
    for (std::uint32_t c = firstCollider[slot]; c != kNone; c = info[c].next) {
        // kCircle is kept because it follows the shape, not the object's state.
        info[c].flags = static_cast<std::uint8_t>((info[c].flags & kCircle) | bits);
    }
}

}  // namespace skypop
