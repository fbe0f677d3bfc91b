#include "platform/ObjectTable.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Collider.hpp"
#include "platform/GameObject.hpp"

namespace skypop {

std::uint32_t ObjectTable::addObject() {
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(state.size());
        position.emplace_back();
        scale.push_back({1, 1, 1});
        state.push_back(0);
        firstCollider.push_back(kNone);
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        position[slot] = {};
        scale[slot] = {1, 1, 1};
        state[slot] = 0;
        firstCollider[slot] = kNone;
    }
    return slot;
}

void ObjectTable::removeObject(std::uint32_t slot) {
    while (firstCollider[slot] != kNone) removeCollider(firstCollider[slot]);
    state[slot] = objectState::kDead;
    freeSlots_.push_back(slot);
}

void ObjectTable::rescale(std::uint32_t slot, Vec3 s) {
    scale[slot] = s;
    for (std::uint32_t c = firstCollider[slot]; c != kNone; c = nextCollider[c]) {
        refreshCollider(c);
    }
}

std::uint32_t ObjectTable::addCollider(Collider& collider, std::uint32_t slot) {
    const auto index = static_cast<std::uint32_t>(colliders.size());
    colliders.push_back(&collider);
    colliderSlot.push_back(slot);
    boxes.emplace_back();
    offsets.emplace_back();
    // At the end of the object's chain, so that its colliders keep the order they came in.
    nextCollider.push_back(kNone);
    std::uint32_t* link = &firstCollider[slot];
    while (*link != kNone) link = &nextCollider[*link];
    *link = index;
    collider.index_ = index;
    refreshCollider(index);
    return index;
}

void ObjectTable::removeCollider(std::uint32_t index) {
    auto unlink = [this](std::uint32_t slot, std::uint32_t from, std::uint32_t to) {
        std::uint32_t* link = &firstCollider[slot];
        while (*link != from) link = &nextCollider[*link];
        *link = to;
    };
    unlink(colliderSlot[index], index, nextCollider[index]);
    colliders[index]->index_ = kNone;
    const auto last = static_cast<std::uint32_t>(colliders.size() - 1);
    if (index != last) {
        // The last one takes the hole: its object's chain now leads to the new place.
        unlink(colliderSlot[last], last, index);
        colliders[index] = colliders[last];
        colliderSlot[index] = colliderSlot[last];
        boxes[index] = boxes[last];
        offsets[index] = offsets[last];
        nextCollider[index] = nextCollider[last];
        colliders[index]->index_ = index;
    }
    colliders.pop_back();
    colliderSlot.pop_back();
    boxes.pop_back();
    offsets.pop_back();
    nextCollider.pop_back();
}

void ObjectTable::refreshCollider(std::uint32_t index) {
    const Collider& c = *colliders[index];
    const std::uint32_t slot = colliderSlot[index];
    const Vec3 p = position[slot];
    const Vec3 s = scale[slot];
    const float sx = std::fabs(s.x), sy = std::fabs(s.y);
    offsets[index] = {c.offset_.x * s.x, c.offset_.y * s.y};
    WorldBox& b = boxes[index];
    b = {p.x + offsets[index].x, p.y + offsets[index].y, c.half_.x * sx, c.half_.y * sy};
    if (c.shape_ == Collider::Shape::Circle) b.hx = b.hy = c.half_.x * std::max(sx, sy);
}

}  // namespace skypop
