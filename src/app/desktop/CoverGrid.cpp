/*
 * Tracks which parts of the output are already hidden, as one bit for each square cell, packed
 * into 64-bit words row by row. Covering rounds inward and marks only cells that one call covers
 * wholly, while the queries round outward to every cell a box touches. A hidden bit therefore
 * means that the whole cell is covered, and the visible part may come out too large but never too
 * small. Reset sizes the grid and clears it, so it comes before the other calls.
 */
#include "app/desktop/CoverGrid.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace skypop {

void CoverGrid::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounded up, so a strip narrower than a cell at the edge still gets its own column.
    columns_ = (width_ + kCell - 1) / kCell;
    rows_ = (height_ + kCell - 1) / kCell;
    words_ = (columns_ + kBits - 1) / kBits;
    hidden_.assign(std::size_t(words_) * rows_, 0);
}

CoverGrid::Span CoverGrid::touched(int x0, int x1, bool vertical) const {
    const int size = vertical ? height_ : width_;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, size);
    if (x0 >= x1) return {0, 0};
    // Spans are half open. If kCell were 8, pixels 5 to 17 would touch cells 0 to 3, the end
    // excluded.
    return {x0 / kCell, (x1 - 1) / kCell + 1};
}

// With the same numbers only cell 1 lies wholly inside. A range within one cell can give a first
// above its last, which callers treat as empty.
CoverGrid::Span CoverGrid::inside(int x0, int x1, bool vertical) const {
    const int size = vertical ? height_ : width_;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, size);
    if (x0 >= x1) return {0, 0};
    // A cell cut short by the output's edge is wholly inside when the pixels reach that edge.
    return {(x0 + kCell - 1) / kCell, x1 == size ? (vertical ? rows_ : columns_) : x1 / kCell};
}

std::uint64_t CoverGrid::bits(int word, Span cells) {
    const int low = std::clamp(cells.first - word * kBits, 0, kBits);
    const int high = std::clamp(cells.last - word * kBits, 0, kBits);
    if (high <= low) return 0;
    // Shifting a 64-bit value by 64 is undefined, so a full word is a case of its own. Cells 60 to
    // 70 give the top four bits in word 0 and the low six in word 1.
    const std::uint64_t ones = high - low == kBits ? ~0ULL : (1ULL << (high - low)) - 1;
    return ones << low;
}

PixelBox CoverGrid::visiblePart(const PixelBox& box) const {
    const Span rows = touched(box.y, box.y + box.h, true);
    const Span columns = touched(box.x, box.x + box.w, false);
    int first = std::numeric_limits<int>::max(), last = -1, top = rows_, bottom = -1;
    // For an empty span, -1 / kBits truncates to 0: word 0 is visited, but its mask is 0 and
    // nothing is found.
    for (int w = columns.first / kBits; w <= (columns.last - 1) / kBits; ++w) {
        const std::uint64_t cells = bits(w, columns);
        for (int r = rows.first; r < rows.last; ++r) {
            const std::uint64_t open = ~hidden_[std::size_t(r) * words_ + w] & cells;
            if (open == 0) continue;
            // The lowest and highest open bits widen one bounding box, which may enclose hidden
            // cells.
            first = std::min(first, w * kBits + std::countr_zero(open));
            last = std::max(last, w * kBits + kBits - 1 - std::countl_zero(open));
            top = std::min(top, r);
            bottom = std::max(bottom, r);
        }
    }
    if (bottom < 0) return {};
    // Cells reach beyond the box and the output, so the result is cut back to both.
    const int x0 = std::max(box.x, first * kCell);
    const int x1 = std::min({box.x + box.w, (last + 1) * kCell, width_});
    const int y0 = std::max(box.y, top * kCell);
    const int y1 = std::min({box.y + box.h, (bottom + 1) * kCell, height_});
    return {x0, y0, x1 - x0, y1 - y0};
}

bool CoverGrid::open(const PixelBox& box) const {
    const Span rows = touched(box.y, box.y + box.h, true);
    const Span columns = touched(box.x, box.x + box.w, false);
    for (int w = columns.first / kBits; w <= (columns.last - 1) / kBits; ++w) {
        const std::uint64_t cells = bits(w, columns);
        for (int r = rows.first; r < rows.last; ++r) {
            // One hidden cell is enough to fail; a box that touches no cell counts as open.
            if ((hidden_[std::size_t(r) * words_ + w] & cells) != 0) return false;
        }
    }
    return true;
}

void CoverGrid::hide(int row, Span columns) {
    std::uint64_t* words = &hidden_[std::size_t(row) * words_];
    for (int w = columns.first / kBits; w < (columns.last + kBits - 1) / kBits; ++w) {
        // Or-ing keeps what earlier calls hid.
        words[w] |= bits(w, columns);
    }
}

void CoverGrid::cover(const PixelBox& box) {
    const Span rows = inside(box.y, box.y + box.h, true);
    const Span columns = inside(box.x, box.x + box.w, false);
    for (int r = rows.first; r < rows.last; ++r) hide(r, columns);
}

void CoverGrid::cover(int x, int y, std::span<const OpaqueRun> runs) {
    const Span rows = inside(y, y + int(runs.size()), true);
    for (int r = rows.first; r < rows.last; ++r) {
        // What every pixel row of the cell row has opaque (rows past the output aside).
        int x0 = std::numeric_limits<int>::min(), x1 = std::numeric_limits<int>::max();
        for (int py = r * kCell; py < std::min((r + 1) * kCell, height_); ++py) {
            // `runs` starts at pixel row y. Only cell rows wholly inside it are visited, so the
            // index stays in range.
            const OpaqueRun& run = runs[std::size_t(py - y)];
            x0 = std::max(x0, run.x0);
            x1 = std::min(x1, run.x1);
        }
        // Runs 2 to 30 and 5 to 28 leave 5 to 28; a single empty run leaves nothing to hide.
        if (x0 < x1) hide(r, inside(x + x0, x + x1, false));
    }
}

}  // namespace skypop
