#pragma once
// Which parts of the output are hidden under opaque pixels already placed on top, kept in
// cells of 8 x 8 pixels, a bit each. Sprites are looked at from the front back: of each piece
// only the part over cells not yet hidden is drawn, and nothing when all its cells are hidden.

#include <cstdint>
#include <span>
#include <vector>

#include "app/desktop/SpritePiece.hpp"

namespace skypop {

class CoverGrid {
public:
    // An output of width x height pixels with nothing placed on it yet.
    void reset(int width, int height);
    // The part of `box` (in output pixels) that may still be seen: the box around its cells
    // that are not hidden, within the output. Empty when nothing of it would be seen.
    PixelBox visiblePart(const PixelBox& box) const;
    // None of the cells that `box` touches is hidden.
    bool open(const PixelBox& box) const;
    // Hides the cells lying wholly inside `box`.
    void cover(const PixelBox& box);
    // Hides the cells lying wholly inside opaque runs: runs[i] in the row y + i, shifted by x.
    void cover(int x, int y, std::span<const OpaqueRun> runs);

private:
    static constexpr int kCell = 8;
    static constexpr int kBits = 64;

    struct Span {
        int first, last;  // cells, last excluded
    };
    // The cells that pixels x0 to x1 (past the last) touch, even in part, within the output;
    // rows of cells when `vertical`.
    Span touched(int x0, int x1, bool vertical) const;
    // The cells wholly inside those pixels.
    Span inside(int x0, int x1, bool vertical) const;
    // The bits of word `word` of a row that stand for the cells of `cells`.
    static std::uint64_t bits(int word, Span cells);
    void hide(int row, Span columns);

    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    int words_ = 0;  // a row's
    std::vector<std::uint64_t> hidden_;
};

}  // namespace skypop
