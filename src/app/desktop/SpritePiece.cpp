#include "app/desktop/SpritePiece.hpp"

#include <algorithm>
#include <limits>

namespace skypop {

namespace {

// What the software renderer spends, in tenths of a nanosecond: a call for each piece; for
// each row a call to copy it or a loop to blend it; for each pixel a copy, or a blend that
// reads and tests it.
constexpr long long kPieceCost = 1500;
constexpr long long kCopyRowCost = 160;
constexpr long long kCopyPixelCost = 3;
constexpr long long kBlendRowCost = 50;
constexpr long long kBlendPixelCost = 13;
// The size of the tiles of a large opaque middle (the sky), and the size from which it is
// tiled.
constexpr int kTile = 64;
constexpr long long kMinTiled = 4LL * kTile * kTile;

std::uint8_t alpha(const Picture& p, int x, int y) {
    return p.rgba[(std::size_t(y) * p.width + x) * 4 + 3];
}

// SDL copies opaque rows with a loop of its own whose stores bypass the cache, so that every
// blend later drawn over them reads them back from memory, when the rows are a multiple of
// 16 bytes long, and 8 bytes at a time when they are a multiple of 8; other rows go to the C
// library's copy. So opaque pieces are an odd number of pixels wide.
int odd(int width) {
    return width % 2 == 0 ? width - 1 : width;
}

// Widths close to `target`, each odd, adding up to `width`.
std::vector<int> oddWidths(int width, int target) {
    int count = (width + target - 1) / target;
    // A sum of odd numbers has the parity of their count.
    if ((width - count) % 2 != 0) ++count;
    const int halves = (width - count) / 2;  // each width is 2k + 1; the k add up to this
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) {
        widths.push_back(2 * (halves / count + (i < halves % count ? 1 : 0)) + 1);
    }
    return widths;
}

// The smallest box inside `area` holding all its pixels that are not fully transparent.
PixelBox trim(const Picture& p, PixelBox area) {
    int x0 = area.x + area.w, y0 = area.y + area.h, x1 = area.x - 1, y1 = area.y - 1;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            if (alpha(p, x, y) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// What a row of the picture holds: from x0 to x1 (past the last) its pixels that are not
// fully transparent, none when x1 <= x0; and its longest run of opaque pixels.
struct Row {
    int x0, x1;
    OpaqueRun opaque;
};

OpaqueRun longestOpaqueRun(const Picture& p, int y) {
    OpaqueRun best;
    for (int x = 0; x < p.width;) {
        int end = x;
        while (end < p.width && alpha(p, end, y) == 255) ++end;
        if (end - x > best.x1 - best.x0) best = {x, end};
        x = end + 1;
    }
    return best;
}

Row row(const Picture& p, int y) {
    const PixelBox held = trim(p, {0, y, p.width, 1});
    return {held.x, held.x + held.w, longestOpaqueRun(p, y)};
}

// Rows begin to end (past the last) as pieces: an opaque middle that all of them share, with
// the ends beside it blended; or, where no middle pays, one blended piece.
struct Band {
    int begin = 0, end = 0;
    int x0 = 0, x1 = 0;            // what the rows hold
    int middle0 = 0, middle1 = 0;  // the middle; none when middle1 <= middle0
    long long cost = 0;
};

// A band's pieces at their cheapest, from what its rows hold together.
Band price(int begin, int end, int x0, int x1, OpaqueRun shared) {
    const long long rows = end - begin;
    if (x1 <= x0) return {begin, end, x0, x1, 0, 0, 0};  // nothing to draw
    const auto blended = [rows](long long width) {
        return kPieceCost + rows * (kBlendRowCost + kBlendPixelCost * width);
    };
    Band band{begin, end, x0, x1, 0, 0, blended(x1 - x0)};
    const int middle = odd(shared.x1 - shared.x0);
    if (middle <= 0) return band;
    long long cost = kPieceCost + rows * (kCopyRowCost + kCopyPixelCost * middle);
    for (const int side : {shared.x0 - x0, x1 - (shared.x0 + middle)}) {
        if (side > 0) cost += blended(side);
    }
    if (cost < band.cost) {
        band.middle0 = shared.x0;
        band.middle1 = shared.x1;
        band.cost = cost;
    }
    return band;
}

// The cheapest cut of the rows into bands, row by row: the rows above a row are cut at their
// cheapest by the band ending there that adds least to the cheapest cut above that band.
std::vector<Band> cheapestBands(const std::vector<Row>& rows) {
    const int n = int(rows.size());
    std::vector<long long> cost(std::size_t(n) + 1, 0);
    std::vector<Band> last(std::size_t(n) + 1);
    for (int end = 1; end <= n; ++end) {
        cost[end] = std::numeric_limits<long long>::max();
        int x0 = std::numeric_limits<int>::max(), x1 = std::numeric_limits<int>::min();
        OpaqueRun shared{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
        for (int begin = end - 1; begin >= 0; --begin) {
            x0 = std::min(x0, rows[begin].x0);
            x1 = std::max(x1, rows[begin].x1);
            shared = {std::max(shared.x0, rows[begin].opaque.x0),
                      std::min(shared.x1, rows[begin].opaque.x1)};
            const Band band = price(begin, end, x0, x1, shared);
            if (cost[begin] + band.cost < cost[end]) {
                cost[end] = cost[begin] + band.cost;
                last[end] = band;
            }
        }
    }
    std::vector<Band> bands;
    for (int end = n; end > 0; end = last[end].begin) bands.push_back(last[end]);
    std::reverse(bands.begin(), bands.end());
    return bands;
}

void addBlended(const Picture& p, PixelBox area, std::vector<SpritePiece>& pieces) {
    if (area.empty()) return;
    if (const PixelBox held = trim(p, area); !held.empty()) pieces.push_back({held, false});
}

// A large middle becomes tiles, so that what other sprites hide of it can be left out.
void addMiddle(PixelBox middle, std::vector<SpritePiece>& pieces) {
    if (middle.area() < kMinTiled) {
        pieces.push_back({middle, true});
        return;
    }
    int x = middle.x;
    for (const int w : oddWidths(middle.w, kTile)) {
        for (int y = middle.y; y < middle.y + middle.h; y += kTile) {
            pieces.push_back({{x, y, w, std::min(kTile, middle.y + middle.h - y)}, true});
        }
        x += w;
    }
}

void addBand(const Picture& p, int top, const Band& band, std::vector<SpritePiece>& pieces) {
    const int y = top + band.begin, h = band.end - band.begin;
    if (band.middle1 <= band.middle0) {
        addBlended(p, {band.x0, y, band.x1 - band.x0, h}, pieces);
        return;
    }
    // A large middle is tiled whole; a small one leaves a column to its right end.
    int middle = band.middle1 - band.middle0;
    if (PixelBox{band.middle0, y, middle, h}.area() < kMinTiled) middle = odd(middle);
    addMiddle({band.middle0, y, middle, h}, pieces);
    addBlended(p, {band.x0, y, band.middle0 - band.x0, h}, pieces);
    const int right = band.middle0 + middle;
    addBlended(p, {right, y, band.x1 - right, h}, pieces);
}

}  // namespace

std::vector<SpritePiece> cutIntoPieces(const Picture& picture) {
    std::vector<SpritePiece> pieces;
    const PixelBox held = trim(picture, {0, 0, picture.width, picture.height});
    if (held.empty()) return pieces;
    std::vector<Row> rows;
    for (int y = held.y; y < held.y + held.h; ++y) rows.push_back(row(picture, y));
    for (const Band& band : cheapestBands(rows)) addBand(picture, held.y, band, pieces);
    return pieces;
}

std::vector<OpaqueRun> opaqueRuns(const Picture& picture) {
    std::vector<OpaqueRun> runs;
    for (int y = 0; y < picture.height; ++y) runs.push_back(longestOpaqueRun(picture, y));
    return runs;
}

}  // namespace skypop
