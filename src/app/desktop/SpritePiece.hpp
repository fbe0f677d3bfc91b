#pragma once
// A sprite's picture cut into rectangles for the software renderer, which pays for every
// pixel it copies: a blended copy reads and tests each pixel, even a fully transparent one,
// while an unblended copy of opaque pixels is a plain copy of rows. So the picture becomes
// bands of rows, each its opaque middle, copied without blending, and the ends beside it,
// blended and trimmed of fully transparent pixels; where the bands begin and end is chosen
// for the least cost to draw. A large opaque middle (the sky) becomes tiles, so that the parts
// hidden behind other sprites can be left out. Together the pieces hold every pixel that is
// not fully transparent, each once.

#include <vector>

#include "scenes/Art.hpp"

namespace skypop {

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    long long area() const { return empty() ? 0 : (long long)w * h; }
    bool operator==(const PixelBox&) const = default;
};

struct SpritePiece {
    PixelBox box;  // in the picture's pixels
    bool opaque;   // every pixel fully opaque
};

std::vector<SpritePiece> cutIntoPieces(const Picture& picture);

// The longest run of opaque pixels in a row of a picture, x0 to x1 (past the last); empty
// when x1 <= x0. Such runs, one a row, say what a sprite hides of what is under it.
struct OpaqueRun {
    int x0 = 0, x1 = 0;
};

std::vector<OpaqueRun> opaqueRuns(const Picture& picture);

}  // namespace skypop
