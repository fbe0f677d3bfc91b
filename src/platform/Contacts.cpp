#include "platform/Contacts.hpp"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "platform/GameObject.hpp"

namespace skypop {

namespace {
constexpr int kMaxCellsPerAxis = 32;
// Up to this many handlers each candidate meets every one; past it, a grid sorts them.
constexpr std::size_t kDirectHandlers = 8;

void runContactHandlers(GameObject& self, GameObject& other) {
    for (std::size_t i = 0; i < self.components().size(); ++i) {
        Component& c = *self.components()[i];
        if (c.classInfo().hasContact && self.live()) c.onContact(other);
    }
}

// Indexes of the boxes from `i` to `n` that meet any of `handlers`. Four boxes at a time where
// the processor has SSE, against each handler; one or two handlers (the usual walls) get a loop
// of their own, and boxes that all sit at their objects' positions one that reads no offsets.
template <std::size_t Fixed, bool Offsets>
std::size_t meeting(const WorldBoxes& boxes, std::size_t i, std::size_t n, const WorldBox* handlers,
                    std::size_t count, std::uint32_t* out) {
    if constexpr (Fixed > 0) count = Fixed;
    const Vec3* const* at = boxes.at.data();
    const float *oxs = boxes.ox.data(), *oys = boxes.oy.data();
    const float *hxs = boxes.hx.data(), *hys = boxes.hy.data();
    std::size_t k = 0;
#if defined(__SSE2__)
    struct Lanes {
        __m128 cx, cy, hx, hy;
    };
    Lanes wide[kDirectHandlers];
    for (std::size_t h = 0; h < count; ++h) {
        const WorldBox& w = handlers[h];
        wide[h] = {_mm_set1_ps(w.cx), _mm_set1_ps(w.cy), _mm_set1_ps(w.hx), _mm_set1_ps(w.hy)};
    }
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (; i + 4 <= n; i += 4) {
        __m128 cx = _mm_setr_ps(at[i]->x, at[i + 1]->x, at[i + 2]->x, at[i + 3]->x);
        __m128 cy = _mm_setr_ps(at[i]->y, at[i + 1]->y, at[i + 2]->y, at[i + 3]->y);
        if constexpr (Offsets) {
            cx = _mm_add_ps(cx, _mm_loadu_ps(oxs + i));
            cy = _mm_add_ps(cy, _mm_loadu_ps(oys + i));
        }
        const __m128 hx = _mm_loadu_ps(hxs + i), hy = _mm_loadu_ps(hys + i);
        __m128 hit = _mm_setzero_ps();
        for (std::size_t h = 0; h < count; ++h) {
            const Lanes& w = wide[h];
            const __m128 dx = _mm_and_ps(_mm_sub_ps(cx, w.cx), magnitude);
            const __m128 dy = _mm_and_ps(_mm_sub_ps(cy, w.cy), magnitude);
            const __m128 inX = _mm_cmple_ps(dx, _mm_add_ps(hx, w.hx));
            const __m128 inY = _mm_cmple_ps(dy, _mm_add_ps(hy, w.hy));
            hit = _mm_or_ps(hit, _mm_and_ps(inX, inY));
        }
        // Most groups of four meet nothing: writing their indexes only then costs less than
        // writing every index and counting the hits.
        if (const auto mask = static_cast<std::uint32_t>(_mm_movemask_ps(hit)); mask != 0) {
            for (std::uint32_t lane = 0; lane < 4; ++lane) {
                out[k] = static_cast<std::uint32_t>(i + lane);
                k += (mask >> lane) & 1u;
            }
        }
    }
#endif
    for (; i < n; ++i) {
        const WorldBox b = boxes[i];
        bool hit = false;
        for (std::size_t h = 0; h < count; ++h) hit |= b.overlaps(handlers[h]);
        out[k] = static_cast<std::uint32_t>(i);
        k += hit ? 1 : 0;
    }
    return k;
}

template <bool Offsets>
std::size_t pick(const WorldBoxes& boxes, std::size_t from, std::size_t to,
                 const WorldBox* handlers, std::size_t count, std::uint32_t* out) {
    if (count == 1) return meeting<1, Offsets>(boxes, from, to, handlers, 1, out);
    if (count == 2) return meeting<2, Offsets>(boxes, from, to, handlers, 2, out);
    return meeting<0, Offsets>(boxes, from, to, handlers, count, out);
}
}  // namespace

void Contacts::add(Collider& collider) {
    collider.serial_ = nextSerial_++;
    table_.addCollider(collider, collider.object().slot(), collider.serial_);
    if (collider.object().hasContactHandler()) handlerColliders_.push_back(&collider);
}

void Contacts::handlerAdded(GameObject& object) {
    for (std::uint32_t c = table_.firstCollider[object.slot()]; c != ObjectTable::kNone;
         c = table_.info[c].next) {
        Collider* collider = table_.colliders[c];
        if (std::find(handlerColliders_.begin(), handlerColliders_.end(), collider) ==
            handlerColliders_.end()) {
            handlerColliders_.push_back(collider);
        }
    }
}

void Contacts::remove(GameObject& object) {
    const std::uint32_t slot = object.slot();
    while (table_.firstCollider[slot] != ObjectTable::kNone) {
        const std::uint32_t c = table_.firstCollider[slot];
        if (object.hasContactHandler()) std::erase(handlerColliders_, table_.colliders[c]);
        table_.removeCollider(c);
    }
}

void Contacts::clear() {
    handlerColliders_.clear();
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

std::size_t Contacts::pickCandidates(std::size_t from, std::size_t to) {
    // Many handlers: the grid's bounds first.
    const bool grid = handlers_.size() > kDirectHandlers;
    const WorldBox* handlers = grid ? &gridBox_ : handlerBoxes_.data();
    const std::size_t count = grid ? 1 : handlers_.size();
    return table_.collidersWithOffsets == 0
               ? pick<false>(table_.boxes, from, to, handlers, count, candidates_.data())
               : pick<true>(table_.boxes, from, to, handlers, count, candidates_.data());
}

// The first pass has just read the position and extents: the offsets are read only when some
// collider has one.
WorldBox Contacts::box(std::uint32_t index) const {
    const WorldBoxes& boxes = table_.boxes;
    if (table_.collidersWithOffsets != 0) return boxes[index];
    return {boxes.at[index]->x, boxes.at[index]->y, boxes.hx[index], boxes.hy[index]};
}

// Reads the table only, so that the many candidates far from any handler cost no pointer.
void Contacts::testPair(std::uint32_t index, std::uint32_t h, std::vector<Enter>& enters) {
    const std::uint32_t other = handlers_[h];
    const ObjectTable::ColliderInfo& mine = table_.info[index];
    const ObjectTable::ColliderInfo& theirs = table_.info[other];
    // Two handlers meet once, from the older side; an object never meets itself. Only a
    // handler's own collider can share its object.
    if ((mine.flags & ObjectTable::kHandles) != 0 &&
        (theirs.slot == mine.slot || theirs.serial < mine.serial)) {
        return;
    }
    const WorldBox a = box(index);
    const WorldBox& b = handlerBoxes_[h];
    if (!a.overlaps(b) || !shapesTouch(a, (mine.flags & ObjectTable::kCircle) != 0, b,
                                       (theirs.flags & ObjectTable::kCircle) != 0)) {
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
    if ((table_.info[index].flags & ObjectTable::kLive) == 0) return;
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
    for (Collider* h : handlerColliders_) {
        if (!h->object().live()) continue;
        handlers_.push_back(h->index_);
        handlerBoxes_.push_back(table_.boxes[h->index_]);
    }
    if (handlers_.empty()) {
        touching_.clear();
        return;
    }
    if (handlers_.size() > kDirectHandlers) buildGrid();
    std::vector<Enter>& enters = enters_;
    enters.clear();
    touchingNow_.clear();
    // A stretch of boxes at a time, so that the candidates are tested while what the first
    // pass read of them is still in the cache.
    const std::size_t n = table_.boxes.size();
    for (std::size_t from = 0; from < n; from += kStretch) {
        const std::size_t found = pickCandidates(from, std::min(n, from + kStretch));
        // What the test reads of a candidate that the first pass did not, asked for at once.
        for (std::size_t i = 0; i < found; ++i) {
            const std::uint32_t c = candidates_[i];
            __builtin_prefetch(&table_.info[c]);
        }
        for (std::size_t i = 0; i < found; ++i) test(candidates_[i], enters);
    }
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touching_.swap(touchingNow_);
    // Told in the order the colliders joined the scene, whatever their places in the table.
    std::sort(enters.begin(), enters.end(),
              [](const Enter& x, const Enter& y) { return x.order < y.order; });

    // Handlers may destroy or move objects, or give an object a contact handler: each pair is
    // checked again before it is told, from its objects' states. Among many objects each pair's
    // objects are far apart in memory: they are asked for some pairs ahead.
    const std::size_t count = enters.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            __builtin_prefetch(table_.place(enters[i + 8].slotA));
            __builtin_prefetch(table_.place(enters[i + 8].slotB));
        }
        const Enter& e = enters[i];
        GameObject& oa = table_.object(e.slotA);
        GameObject& ob = table_.object(e.slotB);
        if (!oa.live() || !ob.live()) continue;
        if (oa.has(objectState::kHandlesContacts)) runContactHandlers(oa, ob);
        if (ob.has(objectState::kHandlesContacts) && oa.live() && ob.live()) {
            runContactHandlers(ob, oa);
        }
    }
}

GameObject* Contacts::hitTest(Vec2 point) const {
    std::uint32_t best = ObjectTable::kNone;
    float bestZ = 0;
    for (std::uint32_t i = 0; i < table_.colliders.size(); ++i) {
        const std::uint8_t flags = table_.info[i].flags;
        if ((flags & ObjectTable::kLive) == 0 ||
            !shapeContains(table_.boxes[i], (flags & ObjectTable::kCircle) != 0, point)) {
            continue;
        }
        const float z = table_.boxes.at[i]->z;
        if (best == ObjectTable::kNone || z < bestZ ||
            (z == bestZ && table_.info[i].serial > table_.info[best].serial)) {
            best = i;
            bestZ = z;
        }
    }
    return best == ObjectTable::kNone ? nullptr : &table_.colliders[best]->object();
}

}  // namespace skypop
