#include "platform/Contacts.hpp"

#include <algorithm>
#include <cmath>

#include "platform/BroadPhase.hpp"
#include "platform/GameObject.hpp"

namespace skypop {

namespace {
constexpr int kMaxCellsPerAxis = 32;
// Up to this many handlers each candidate meets every one; past it, a grid sorts them.
constexpr std::size_t kDirectHandlers = kBroadPhaseHandlers;

void runContactHandlers(GameObject& self, GameObject& other) {
    for (std::size_t i = 0; i < self.components().size(); ++i) {
        const Attached& a = self.components()[i];
        if (a.cls->hasContact && self.live()) a.component->onContact(other);
    }
}
}  // namespace

void Contacts::clear() {
    handlers_.clear();
    touching_.clear();
}

void Contacts::buildGrid() {
    auto minX = [](const WorldBox& b) { return b.cx - b.hx; };
    auto maxX = [](const WorldBox& b) { return b.cx + b.hx; };
    auto minY = [](const WorldBox& b) { return b.cy - b.hy; };
    auto maxY = [](const WorldBox& b) { return b.cy + b.hy; };
    float x0 = minX(handlerBoxes_.front()), x1 = maxX(handlerBoxes_.front());
    float y0 = minY(handlerBoxes_.front()), y1 = maxY(handlerBoxes_.front());
    for (const WorldBox& b : handlerBoxes_) {
        x0 = std::min(x0, minX(b));
        x1 = std::max(x1, maxX(b));
        y0 = std::min(y0, minY(b));
        y1 = std::max(y1, maxY(b));
    }
    gridBox_ = {(x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2};
    const int side =
        std::clamp(static_cast<int>(std::sqrt(handlers_.size())) * 4, 1, kMaxCellsPerAxis);
    cols_ = rows_ = side;
    cellW_ = std::max((x1 - x0) / cols_, 1e-6f);
    cellH_ = std::max((y1 - y0) / rows_, 1e-6f);

    cells_.assign(static_cast<std::size_t>(cols_ * rows_), Cell{});
    auto eachCell = [&](const WorldBox& b, auto&& fn) {
        const auto at = [](float v, float from, float size, int cells) {
            return std::clamp(static_cast<int>((v - from) / size), 0, cells - 1);
        };
        const int cx0 = at(minX(b), x0, cellW_, cols_), cx1 = at(maxX(b), x0, cellW_, cols_);
        const int cy0 = at(minY(b), y0, cellH_, rows_), cy1 = at(maxY(b), y0, cellH_, rows_);
        for (int y = cy0; y <= cy1; ++y)
            for (int x = cx0; x <= cx1; ++x) fn(cells_[static_cast<std::size_t>(y * cols_ + x)]);
    };
    for (const WorldBox& b : handlerBoxes_) eachCell(b, [](Cell& cell) { ++cell.count; });
    std::uint32_t offset = 0;
    for (Cell& cell : cells_) {
        cell.first = offset;
        offset += cell.count;
        cell.count = 0;
    }
    cellItems_.assign(offset, 0);
    for (std::uint32_t h = 0; h < handlerBoxes_.size(); ++h) {
        eachCell(handlerBoxes_[h], [&](Cell& cell) { cellItems_[cell.first + cell.count++] = h; });
    }
}

// The broad phase has just read the position and extents: the offsets are read only when some
// collider has one.
WorldBox Contacts::box(std::uint32_t index) const {
    const WorldBoxes& boxes = world_.boxes();
    if (world_.collidersHaveOffsets()) return boxes[index];
    return {boxes.at[index]->x, boxes.at[index]->y, boxes.hx[index], boxes.hy[index]};
}

// Reads the world's arrays only, so that the many candidates far from any handler cost no pointer.
void Contacts::testPair(std::uint32_t index, std::uint32_t h, std::vector<Enter>& enters) {
    const std::uint32_t other = handlers_[h];
    const ColliderInfo& mine = world_.info(index);
    const ColliderInfo& theirs = world_.info(other);
    // Two handlers meet once, from the older side; an object never meets itself. Only a
    // handler's own collider can share its object.
    if ((mine.flags & ColliderInfo::kHandles) != 0 &&
        (theirs.slot == mine.slot || theirs.serial < mine.serial)) {
        return;
    }
    const WorldBox a = box(index);
    const WorldBox& b = handlerBoxes_[h];
    if (!a.overlaps(b) || !shapesTouch(a, (mine.flags & ColliderInfo::kCircle) != 0, b,
                                       (theirs.flags & ColliderInfo::kCircle) != 0)) {
        return;
    }
    const std::uint64_t lo = std::min(mine.serial, theirs.serial);
    const std::uint64_t hi = std::max(mine.serial, theirs.serial);
    const std::uint64_t key = (hi << 32) | lo;
    touchingNow_.push_back(key);
    if (!std::binary_search(touching_.begin(), touching_.end(), key)) {
        const std::uint64_t order = (std::uint64_t{mine.serial} << 32) | theirs.serial;
        enters.push_back({order, mine.slot, theirs.slot});
    }
}

void Contacts::test(std::uint32_t index, std::vector<Enter>& enters) {
    if ((world_.info(index).flags & ColliderInfo::kLive) == 0) return;
    const auto handlers = static_cast<std::uint32_t>(handlers_.size());
    if (handlers <= kDirectHandlers) {
        for (std::uint32_t h = 0; h < handlers; ++h) testPair(index, h, enters);
        return;
    }
    const WorldBox b = box(index);
    const auto at = [](float v, float from, float size, int cells) {
        return std::clamp(static_cast<int>((v - from) / size), 0, cells - 1);
    };
    const float x0 = gridBox_.cx - gridBox_.hx, y0 = gridBox_.cy - gridBox_.hy;
    const int cx0 = at(b.cx - b.hx, x0, cellW_, cols_), cx1 = at(b.cx + b.hx, x0, cellW_, cols_);
    const int cy0 = at(b.cy - b.hy, y0, cellH_, rows_), cy1 = at(b.cy + b.hy, y0, cellH_, rows_);
    seen_.clear();
    for (int y = cy0; y <= cy1; ++y) {
        for (int x = cx0; x <= cx1; ++x) {
            const Cell& cell = cells_[static_cast<std::size_t>(y * cols_ + x)];
            for (std::uint32_t k = 0; k < cell.count; ++k) {
                const std::uint32_t h = cellItems_[cell.first + k];
                if (std::find(seen_.begin(), seen_.end(), h) != seen_.end()) continue;
                seen_.push_back(h);
                testPair(index, h, enters);
            }
        }
    }
}

void Contacts::run() {
    handlers_.clear();
    handlerBoxes_.clear();
    for (const Collider* h : world_.handlerColliders()) {
        if (!h->object().live()) continue;
        const std::uint32_t index = world_.indexOf(*h);
        handlers_.push_back(index);
        handlerBoxes_.push_back(world_.boxes()[index]);
    }
    if (handlers_.empty()) {
        touching_.clear();
        return;
    }
    if (handlers_.size() > kDirectHandlers) buildGrid();
    std::vector<Enter>& enters = enters_;
    enters.clear();
    touchingNow_.clear();
    // Many handlers: the broad phase meets the grid's bounds.
    const std::span<const WorldBox> against = handlers_.size() > kDirectHandlers
                                                  ? std::span<const WorldBox>(&gridBox_, 1)
                                                  : std::span<const WorldBox>(handlerBoxes_);
    const WorldBoxes& boxes = world_.boxes();
    const std::size_t n = boxes.size();
    for (std::size_t from = 0; from < n; from += kBatch) {
        const std::size_t found = broadPhase(boxes, from, std::min(n, from + kBatch), against,
                                             world_.collidersHaveOffsets(), candidates_.data());
        // What the test reads of a candidate that the broad phase did not, asked for at once.
        for (std::size_t i = 0; i < found; ++i) __builtin_prefetch(&world_.info(candidates_[i]));
        for (std::size_t i = 0; i < found; ++i) test(candidates_[i], enters);
    }
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touching_.swap(touchingNow_);
    // Told in the order the colliders joined the scene, whatever their places in the arrays.
    std::sort(enters.begin(), enters.end(),
              [](const Enter& x, const Enter& y) { return x.order < y.order; });

    // Handlers may destroy or move objects, or give an object a contact handler: each pair is
    // checked again before it is told, from its objects' states. Among many objects each pair's
    // objects are far apart in memory: they are asked for some pairs ahead.
    const std::size_t count = enters.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            __builtin_prefetch(world_.placeOf(enters[i + 8].slotA));
            __builtin_prefetch(world_.placeOf(enters[i + 8].slotB));
        }
        const Enter& e = enters[i];
        GameObject& oa = world_.objectAt(e.slotA);
        GameObject& ob = world_.objectAt(e.slotB);
        if (!oa.live() || !ob.live()) continue;
        if (oa.hasContactHandler()) runContactHandlers(oa, ob);
        if (ob.hasContactHandler() && oa.live() && ob.live()) {
            runContactHandlers(ob, oa);
        }
    }
}

GameObject* Contacts::hitTest(Vec2 point) const {
    std::uint32_t best = World::kNone;
    float bestZ = 0;
    const WorldBoxes& boxes = world_.boxes();
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        const std::uint8_t flags = world_.info(i).flags;
        if ((flags & ColliderInfo::kLive) == 0 ||
            !shapeContains(boxes[i], (flags & ColliderInfo::kCircle) != 0, point)) {
            continue;
        }
        const float z = boxes.at[i]->z;
        if (best == World::kNone || z < bestZ ||
            (z == bestZ && world_.info(i).serial > world_.info(best).serial)) {
            best = i;
            bestZ = z;
        }
    }
    return best == World::kNone ? nullptr : &world_.collider(best).object();
}

}  // namespace skypop
