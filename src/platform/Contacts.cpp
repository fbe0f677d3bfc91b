#include "platform/Contacts.hpp"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.hpp"

namespace skypop {

namespace {
constexpr int kMaxCellsPerAxis = 32;

std::uint64_t pairKey(const Collider& a, const Collider& b) {
    const std::uint64_t lo = std::min(a.serial(), b.serial());
    const std::uint64_t hi = std::max(a.serial(), b.serial());
    return (hi << 32) | lo;
}

void runContactHandlers(GameObject& self, GameObject& other) {
    for (std::size_t i = 0; i < self.components().size(); ++i) {
        Component& c = *self.components()[i];
        if (c.classInfo().hasContact && self.live()) c.onContact(other);
    }
}
}  // namespace

void Contacts::add(Collider& collider) {
    collider.serial_ = nextSerial_++;
    colliders_.push_back(&collider);
    if (collider.object().hasContactHandler()) handlerColliders_.push_back(&collider);
}

void Contacts::handlerAdded(GameObject& object) {
    for (Collider* c : colliders_) {
        if (&c->object() != &object) continue;
        if (std::find(handlerColliders_.begin(), handlerColliders_.end(), c) ==
            handlerColliders_.end()) {
            handlerColliders_.push_back(c);
        }
    }
}

void Contacts::removeDead() {
    auto dead = [](const Collider* c) { return c->object().dead(); };
    std::erase_if(colliders_, dead);
    std::erase_if(handlerColliders_, dead);
}

void Contacts::buildGrid() {
    handlerBounds_.clear();
    gridBounds_ = handlers_.front()->bounds();
    for (const Collider* h : handlers_) {
        const Bounds b = h->bounds();
        handlerBounds_.push_back(b);
        gridBounds_ = {std::min(gridBounds_.minX, b.minX), std::min(gridBounds_.minY, b.minY),
                       std::max(gridBounds_.maxX, b.maxX), std::max(gridBounds_.maxY, b.maxY)};
    }
    const int side =
        std::clamp(static_cast<int>(std::sqrt(handlers_.size())) * 4, 1, kMaxCellsPerAxis);
    cols_ = rows_ = side;
    cellW_ = std::max((gridBounds_.maxX - gridBounds_.minX) / cols_, 1e-6f);
    cellH_ = std::max((gridBounds_.maxY - gridBounds_.minY) / rows_, 1e-6f);

    auto cellRange = [this](const Bounds& b, int& x0, int& y0, int& x1, int& y1) {
        x0 = std::clamp(static_cast<int>((b.minX - gridBounds_.minX) / cellW_), 0, cols_ - 1);
        x1 = std::clamp(static_cast<int>((b.maxX - gridBounds_.minX) / cellW_), 0, cols_ - 1);
        y0 = std::clamp(static_cast<int>((b.minY - gridBounds_.minY) / cellH_), 0, rows_ - 1);
        y1 = std::clamp(static_cast<int>((b.maxY - gridBounds_.minY) / cellH_), 0, rows_ - 1);
    };
    cells_.assign(static_cast<std::size_t>(cols_ * rows_), Cell{});
    for (const Bounds& b : handlerBounds_) {
        int x0, y0, x1, y1;
        cellRange(b, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++cells_[static_cast<std::size_t>(y * cols_ + x)].count;
    }
    std::uint32_t offset = 0;
    for (Cell& cell : cells_) {
        cell.first = offset;
        offset += cell.count;
        cell.count = 0;
    }
    cellItems_.assign(offset, 0);
    for (std::uint32_t i = 0; i < handlerBounds_.size(); ++i) {
        int x0, y0, x1, y1;
        cellRange(handlerBounds_[i], x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Cell& cell = cells_[static_cast<std::size_t>(y * cols_ + x)];
                cellItems_[cell.first + cell.count++] = i;
            }
        }
    }
}

void Contacts::collect(Collider& c, const Bounds& b,
                       std::vector<std::pair<Collider*, Collider*>>& enters) {
    const int x0 = std::clamp(static_cast<int>((b.minX - gridBounds_.minX) / cellW_), 0, cols_ - 1);
    const int x1 = std::clamp(static_cast<int>((b.maxX - gridBounds_.minX) / cellW_), 0, cols_ - 1);
    const int y0 = std::clamp(static_cast<int>((b.minY - gridBounds_.minY) / cellH_), 0, rows_ - 1);
    const int y1 = std::clamp(static_cast<int>((b.maxY - gridBounds_.minY) / cellH_), 0, rows_ - 1);
    const bool selfHandles = c.object().hasContactHandler();
    seen_.clear();
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Cell& cell = cells_[static_cast<std::size_t>(y * cols_ + x)];
            for (std::uint32_t k = 0; k < cell.count; ++k) {
                const std::uint32_t h = cellItems_[cell.first + k];
                Collider* other = handlers_[h];
                // Two handlers meet once, from the older side; an object never meets itself.
                if (&other->object() == &c.object()) continue;
                if (selfHandles && other->serial() < c.serial()) continue;
                if (std::find(seen_.begin(), seen_.end(), h) != seen_.end()) continue;
                seen_.push_back(h);
                if (!b.overlaps(handlerBounds_[h]) || !c.overlaps(*other)) continue;
                const std::uint64_t key = pairKey(c, *other);
                touchingNow_.insert(key);
                if (!touching_.contains(key)) enters.emplace_back(&c, other);
            }
        }
    }
}

void Contacts::run() {
    handlers_.clear();
    for (Collider* c : handlerColliders_) {
        if (c->object().live()) handlers_.push_back(c);
    }
    if (handlers_.empty()) {
        touching_.clear();
        return;
    }
    buildGrid();
    std::vector<std::pair<Collider*, Collider*>> enters;
    for (Collider* c : colliders_) {
        if (!c->object().live()) continue;
        // Most colliders are nowhere near a handler: reject them here, before any call.
        const Bounds b = c->bounds();
        if (b.overlaps(gridBounds_)) collect(*c, b, enters);
    }
    touching_.swap(touchingNow_);
    touchingNow_.clear();

    // Handlers may destroy or move objects: each pair is checked again before it is told.
    for (auto [a, b] : enters) {
        GameObject& oa = a->object();
        GameObject& ob = b->object();
        if (!oa.live() || !ob.live()) continue;
        if (oa.hasContactHandler()) runContactHandlers(oa, ob);
        if (ob.hasContactHandler() && oa.live() && ob.live()) runContactHandlers(ob, oa);
    }
}

GameObject* Contacts::hitTest(Vec2 point) const {
    const Collider* best = nullptr;
    for (const Collider* c : colliders_) {
        if (!c->object().live() || !c->contains(point)) continue;
        if (!best || c->object().position().z <= best->object().position().z) best = c;
    }
    return best ? &best->object() : nullptr;
}

}  // namespace skypop
