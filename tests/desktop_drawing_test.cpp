// The software renderer's shortcuts must never change a pixel: a sprite cut into pieces still
// draws each of its visible pixels exactly once, and the cover grid never hides what shows.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/desktop/CoverGrid.hpp"
#include "app/desktop/SpritePiece.hpp"
#include "scenes/Art.hpp"

namespace skypop {
namespace {

// Checks the sprite cutter and the cover grid against plain per-pixel models built in the tests.
// The piece tests count how many pieces land on each pixel of drawn and random pictures, and
// re-measure the opaque runs row by row. The grid tests feed the same boxes to a CoverGrid and to
// a flat array of hidden flags, then compare what each leaves visible. Only alpha decides the
// piece checks: 0 is invisible, 255 is opaque, and anything between must be drawn but never
// counted as opaque.
std::uint8_t alphaAt(const Picture& p, int x, int y) {
    return p.rgba[(std::size_t(y) * p.width + x) * 4 + 3];
}

// A picture with holes, soft edges and opaque islands, to cut where art does not reach.
Picture patchwork(int w, int h, unsigned seed) {
    Picture p{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 0)};
    std::mt19937 gen(seed);
    // Repeats act as weights: three in seven pixels are opaque and two in seven empty. The 1
    // catches a cutter that takes almost transparent for empty, the 128 one that takes half
    // transparent for opaque. The generator's sequence is fixed by its seed, so a failure repeats.
    const std::uint8_t alphas[] = {0, 0, 255, 255, 255, 128, 1};
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) p.rgba[i * 4 + 3] = alphas[gen() % 7];
    return p;
}

TEST(SpritePieces, CoverEveryVisiblePixelOnceAndOpaquePiecesHoldOnlyOpaquePixels) {
    std::vector<std::pair<std::string, Picture>> pictures;
    for (const char* id : {"balloon_red", "coin", "sky", "panel", "star_lit", "thunder_effect"}) {
        for (auto [w, h] : {std::pair{96, 120}, {33, 41}, {1920, 1080}, {1, 1}}) {
            // Only the sky is drawn at 1920x1080; the other ids stop at 96 pixels wide.
            if (std::string(id) != "sky" && w > 200) continue;
            pictures.emplace_back(std::string(id) + " " + std::to_string(w), drawSprite(id, w, h));
        }
    }
    pictures.emplace_back("patchwork", patchwork(57, 23, 1));
    // With nothing visible, a cut into no pieces at all passes.
    pictures.emplace_back("empty", Picture{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 0)});

    for (const auto& [name, picture] : pictures) {
        SCOPED_TRACE(name);
        std::vector<int> covered(std::size_t(picture.width) * picture.height, 0);
        for (const SpritePiece& piece : cutIntoPieces(picture)) {
            // The box must be proved inside the picture before the loops below, because neither
            // covered nor alphaAt checks its index.
            ASSERT_FALSE(piece.box.empty());
            ASSERT_GE(piece.box.x, 0);
            ASSERT_GE(piece.box.y, 0);
            ASSERT_LE(piece.box.x + piece.box.w, picture.width);
            ASSERT_LE(piece.box.y + piece.box.h, picture.height);
            for (int y = piece.box.y; y < piece.box.y + piece.box.h; ++y) {
                for (int x = piece.box.x; x < piece.box.x + piece.box.w; ++x) {
                    ++covered[std::size_t(y) * picture.width + x];
                    if (piece.opaque) ASSERT_EQ(alphaAt(picture, x, y), 255) << x << "," << y;
                }
            }
        }
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const int n = covered[std::size_t(y) * picture.width + x];
                // A transparent pixel may lie in one piece or in none; a visible one needs exactly
                // one, since a second pass would blend a soft edge twice.
                if (alphaAt(picture, x, y) != 0) ASSERT_EQ(n, 1) << "pixel " << x << "," << y;
                ASSERT_LE(n, 1) << "pixel " << x << "," << y << " drawn twice";
            }
        }
    }
}

TEST(SpritePieces, OpaqueRunsAreOpaqueAndTheLongestOfTheirRow) {
    for (const Picture& picture : {drawSprite("balloon_blue", 96, 120), patchwork(40, 30, 2)}) {
        const std::vector<OpaqueRun> runs = opaqueRuns(picture);
        ASSERT_EQ(runs.size(), std::size_t(picture.height));
        for (int y = 0; y < picture.height; ++y) {
            int longest = 0;
            for (int x = 0, run = 0; x < picture.width; ++x) {
                // Any alpha below 255 restarts the count, so a row of 255 255 128 255 has a
                // longest run of 2.
                run = alphaAt(picture, x, y) == 255 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            const OpaqueRun& r = runs[std::size_t(y)];
            // A row without opaque pixels may report any run with x1 <= x0. Only the length is
            // compared, so of two equally long runs either will do.
            EXPECT_EQ(std::max(r.x1 - r.x0, 0), longest) << "row " << y;
            for (int x = r.x0; x < r.x1; ++x) ASSERT_EQ(alphaAt(picture, x, y), 255);
        }
    }
}

// Against a pixel-by-pixel model: a pixel is hidden once a cover took it in, but the grid
// may only hide whole cells, so it can show more than the model, never less.
TEST(CoverGrid, NeverHidesAPixelThatNothingCovers) {
    constexpr int kW = 203, kH = 117;  // not multiples of the cell size
    std::mt19937 gen(7);
    auto randomBox = [&] {
        // x falls in -20..222 and y in -20..136, so boxes hang over every edge or miss the output
        // entirely; widths and heights can be 0.
        const int x = int(gen() % (kW + 40)) - 20, y = int(gen() % (kH + 40)) - 20;
        return PixelBox{x, y, int(gen() % 90), int(gen() % 60)};
    };
    for (int round = 0; round < 40; ++round) {
        CoverGrid grid;
        grid.reset(kW, kH);
        std::vector<bool> hidden(std::size_t(kW) * kH, false);
        for (int c = 0; c < 6; ++c) {
            const PixelBox cover = randomBox();
            grid.cover(cover);
            // Clipped to the output: a cover at x -20 with width 50 hides columns 0 to 29.
            for (int y = std::max(cover.y, 0); y < std::min(cover.y + cover.h, kH); ++y)
                for (int x = std::max(cover.x, 0); x < std::min(cover.x + cover.w, kW); ++x)
                    hidden[std::size_t(y) * kW + x] = true;
        }
        for (int q = 0; q < 60; ++q) {
            const PixelBox box = randomBox();
            const PixelBox seen = grid.visiblePart(box);
            bool anyOpen = false;
            for (int y = std::max(box.y, 0); y < std::min(box.y + box.h, kH); ++y) {
                for (int x = std::max(box.x, 0); x < std::min(box.x + box.w, kW); ++x) {
                    if (hidden[std::size_t(y) * kW + x]) continue;
                    anyOpen = true;
                    ASSERT_TRUE(x >= seen.x && x < seen.x + seen.w && y >= seen.y &&
                                y < seen.y + seen.h)
                        << "round " << round << ": pixel " << x << "," << y << " left out";
                }
            }
            if (anyOpen) EXPECT_FALSE(seen.empty());
        }
    }
}

TEST(CoverGrid, AWholeCoverHidesEverythingAndOpenSaysSo) {
    CoverGrid grid;
    grid.reset(64, 48);
    const PixelBox sprite{10, 10, 20, 20};
    EXPECT_TRUE(grid.open(sprite));
    // With nothing covered yet, the box must come back exactly, not widened to cell borders.
    EXPECT_EQ(grid.visiblePart(sprite), sprite);
    grid.cover(PixelBox{0, 0, 64, 48});
    EXPECT_FALSE(grid.open(sprite));
    EXPECT_TRUE(grid.visiblePart(sprite).empty());
    EXPECT_TRUE(grid.visiblePart(PixelBox{70, 70, 5, 5}).empty()) << "outside the output";
}

}  // namespace
}  // namespace skypop
