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

ObjectTable::~ObjectTable() = default;

std::uint32_t ObjectTable::addObject() {
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = slots_++;
        if ((slot >> kBlockBits) == blocks_.size()) {
            blocks_.push_back(std::make_unique<Cell[]>(std::size_t{1} << kBlockBits));
            SKYPOP_POISON(blocks_.back().get(), sizeof(Cell) << kBlockBits);
        }
        scale.push_back({1, 1, 1});
        details.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        scale[slot] = {1, 1, 1};
    }
    SKYPOP_UNPOISON(place(slot), sizeof(Cell));
    return slot;
}

// Under AddressSanitizer a slot's place is out of bounds while no object holds it, so a
// pointer kept to a gone object is caught when it is used.
void ObjectTable::removeObject(std::uint32_t slot) {
    SKYPOP_POISON(place(slot), sizeof(Cell));
    freeSlots_.push_back(slot);
}

std::uint32_t ObjectTable::addCollider(Collider& collider, std::uint32_t slot,
                                       std::uint32_t serial) {
    const auto index = static_cast<std::uint32_t>(colliders.size());
    colliders.push_back(&collider);
    const Vec2* centres = boxes.centre.data();
    boxes.push({});
    if (boxes.centre.data() != centres) syncAllFirsts();
    links.push_back({{}, kNone, slot});
    serials.push_back(serial);
    flags.push_back(0);
    // At the end of the object's chain, so that its colliders keep the order they came in.
    std::uint32_t* link = &object(slot).firstCollider_;
    while (*link != kNone) link = &links[*link].next;
    *link = index;
    collider.index_ = index;
    refreshCollider(index);
    objectChanged(object(slot).firstCollider_, object(slot).state_);
    syncFirst(slot);
    return index;
}

void ObjectTable::removeCollider(std::uint32_t index) {
    // Points whatever led to `from` in the object's chain at `to`.
    auto relink = [this](std::uint32_t slot, std::uint32_t from, std::uint32_t to) {
        std::uint32_t* link = &object(slot).firstCollider_;
        while (*link != from) link = &links[*link].next;
        *link = to;
    };
    const std::uint32_t slot = links[index].slot;
    relink(slot, index, links[index].next);
    colliders[index]->index_ = kNone;
    const auto last = static_cast<std::uint32_t>(colliders.size() - 1);
    const std::uint32_t lastSlot = links[last].slot;
    if (index != last) {
        // The last one takes the hole: its object's chain now leads to the new place.
        relink(lastSlot, last, index);
        colliders[index] = colliders[last];
        boxes.set(index, boxes[last]);
        links[index] = links[last];
        serials[index] = serials[last];
        flags[index] = flags[last];
        colliders[index]->index_ = index;
    }
    colliders.pop_back();
    boxes.pop();
    links.pop_back();
    serials.pop_back();
    flags.pop_back();
    syncFirst(slot);
    if (lastSlot != slot) syncFirst(lastSlot);
}

void ObjectTable::refreshCollider(std::uint32_t index) {
    const Collider& c = *colliders[index];
    ColliderLink& link = links[index];
    const Vec3 p = object(link.slot).position();
    const Vec3 s = scale[link.slot];
    const float sx = std::fabs(s.x), sy = std::fabs(s.y);
    const bool circle = c.shape_ == Collider::Shape::Circle;
    flags[index] = static_cast<std::uint8_t>((flags[index] & ~kCircle) | (circle ? kCircle : 0));
    link.offset = {c.offset_.x * s.x, c.offset_.y * s.y};
    WorldBox b{p.x + link.offset.x, p.y + link.offset.y, c.half_.x * sx, c.half_.y * sy};
    if (circle) b.hx = b.hy = c.half_.x * std::max(sx, sy);
    boxes.set(index, b);
    syncFirst(link.slot);
}

void ObjectTable::syncFirst(std::uint32_t slot) {
    GameObject& o = object(slot);
    const std::uint32_t first = o.firstCollider_;
    o.firstOffset_ = first == kNone ? Vec2{} : links[first].offset;
    o.firstCentre_ = first == kNone ? &spare_ : &boxes.centre[first];
    o.set(objectState::kMoreColliders, first != kNone && links[first].next != kNone);
}

void ObjectTable::syncAllFirsts() {
    for (std::uint32_t c = 0; c < links.size(); ++c) {
        GameObject& o = object(links[c].slot);
        if (o.firstCollider_ == c) o.firstCentre_ = &boxes.centre[c];
    }
}

void ObjectTable::objectChanged(std::uint32_t first, std::uint8_t state) {
    const std::uint8_t bits = (objectState::live(state) ? kLive : 0) |
                              ((state & objectState::kHandlesContacts) ? kHandles : 0);
    for (std::uint32_t c = first; c != kNone; c = links[c].next) {
        flags[c] = static_cast<std::uint8_t>((flags[c] & kCircle) | bits);
    }
}

}  // namespace skypop
