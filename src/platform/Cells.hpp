#pragma once
// Hands out the cells of fixed-size blocks so that what is made later lies further on in memory,
// as far as the holes left by what has gone allow. The world's object slots and its pool's
// components are handed out this way.
//
// Why: the per-frame passes walk objects and components in the order they were made. A free list
// hands back the cell freed last first, so once some thousands of balloons have come and gone
// that walk jumps about memory, and once they no longer fit in the processor's caches every step
// waits on memory. Here a block is filled from its start. A block that is not being filled goes
// back to be filled again once at most half of its cells are in use, from its first hole on;
// until then new cells come from a new block. So the walk mostly moves forward through memory,
// and the blocks held stay within twice what is in use, and one more.

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace skypop {

// Which of a block's cells are in use.
template <std::size_t MaxCells>
class CellMap {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    explicit CellMap(std::uint32_t cells) : cells_(cells), words_((cells + 63) / 64) {
        // The cells past the end of the last word are in use for good, so that a search never
        // returns one.
        for (std::uint32_t c = cells; c < words_ * 64; ++c) used_[c / 64] |= bit(c);
    }

    // The first free cell at or after the one taken last, or kNone.
    std::uint32_t take() {
        for (std::uint32_t w = cursor_ / 64; w < words_; ++w) {
            std::uint64_t free = ~used_[w];
            if (w == cursor_ / 64) free &= ~std::uint64_t{0} << (cursor_ % 64);
            if (free == 0) continue;
            const auto cell = w * 64 + static_cast<std::uint32_t>(std::countr_zero(free));
            used_[w] |= bit(cell);
            cursor_ = cell + 1;
            ++live_;
            return cell;
        }
        cursor_ = words_ * 64;
        return kNone;
    }
    void release(std::uint32_t cell) {
        assert((used_[cell / 64] & bit(cell)) != 0);
        used_[cell / 64] &= ~bit(cell);
        --live_;
    }
    // Filling starts again from the block's first hole.
    void rewind() { cursor_ = 0; }
    bool sparse() const { return live_ * 2 <= cells_; }

    bool waiting = false;  // on its owner's list of blocks to fill again

private:
    static constexpr std::size_t kWords = (MaxCells + 63) / 64;
    static std::uint64_t bit(std::uint32_t cell) { return std::uint64_t{1} << (cell % 64); }

    std::uint32_t cells_;
    std::uint32_t words_;  // of used_ that hold cells
    std::uint32_t live_ = 0;
    std::uint32_t cursor_ = 0;
    std::uint64_t used_[kWords] = {};
};

// The block being filled and the blocks that wait to be filled again, for one kind of cell.
// A Block has a CellMap named `cells`.
template <class Block>
class FillOrder {
public:
    struct Cell {
        Block* block;
        std::uint32_t index;
    };
    // A free cell of the block being filled, or of the next block to fill; when none has one,
    // of the new, empty block that `newBlock()` gives, filled from then on.
    template <class NewBlock>
    Cell take(NewBlock&& newBlock) {
        if (const Cell cell = next(); cell.block) return cell;
        current_ = &newBlock();
        return next();
    }
    void release(Block& block, std::uint32_t cell) {
        block.cells.release(cell);
        if (&block != current_ && !block.cells.waiting && block.cells.sparse()) {
            block.cells.waiting = true;
            waiting_.push_back(&block);
        }
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // A free cell of the block being filled, or of the next block to fill; {nullptr, kNone}
    // when there is none.
    Cell next() {
        while (current_) {
            if (const std::uint32_t cell = current_->cells.take(); cell != kNone) {
                return {current_, cell};
            }
            if (current_->cells.sparse()) {
                current_->cells.rewind();
                if (const std::uint32_t cell = current_->cells.take(); cell != kNone) {
                    return {current_, cell};
                }
            }
            current_ = nullptr;
            if (!waiting_.empty()) {
                current_ = waiting_.back();
                waiting_.pop_back();
                current_->cells.waiting = false;
                current_->cells.rewind();
            }
        }
        return {nullptr, kNone};
    }

    Block* current_ = nullptr;
    std::vector<Block*> waiting_;
};

}  // namespace skypop
