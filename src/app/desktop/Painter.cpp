/*
 * Draws batches of sprites without their hidden parts, and rectangles, bars and text, through one
 * SDL renderer. For a batch, each draw becomes a cached picture with a whole-pixel box; a walk
 * from front to back finds what is seen of each piece, and the pieces are then drawn in list
 * order. The two walks meet in shown_, one box per piece in the order of placed_, so both must
 * count pieces alike. The cover grid takes its size from box_, so setBox() has to give the current
 * output before a batch is drawn.
 */
#include "app/desktop/Painter.hpp"

#include <algorithm>
#include <cmath>

namespace skypop {

namespace {

// Far beyond any output, so that sums of positions and sizes stay within range.
constexpr float kFar = float(1 << 24);

int wholePixel(float v) {
    // Clamped before rounding, since a float beyond the range of int has no defined conversion.
    // Two values at the limit add up to 33554432, still well inside int.
    return int(std::lround(std::clamp(v, -kFar, kFar)));
}

// Whole pixels: a copy at a picture's own size needs no stretching.
PixelBox wholePixels(const PixelRect& r) {
    // The size is rounded by itself, not from the far edge, so a moving sprite keeps its size:
    // 20.4 wide gives 20 at x = 10.4 and at x = 10.9 alike.
    return {wholePixel(r.x), wholePixel(r.y), std::max(1, wholePixel(r.w)),
            std::max(1, wholePixel(r.h))};
}

// Where a piece of a picture lands when the whole picture goes to `at`: at its own size when
// the picture has the size drawn; else stretched with it, the piece's edges rounded alike so
// that neighbouring pieces neither overlap nor part.
PixelBox pieceAt(const SpriteCache::Sprite& sprite, const PixelBox& piece, const PixelBox& at) {
    if (sprite.width == at.w && sprite.height == at.h) {
        return {at.x + piece.x, at.y + piece.y, piece.w, piece.h};
    }
    // With a picture 10 wide drawn 15 wide, the edge at 5 goes to 7.5 and rounds to 8 for both
    // neighbours: one piece takes 0 to 8, the next 8 to 15. A thin piece of a shrunk picture can
    // come out with no width.
    const auto edge = [](int offset, int size, int drawn) {
        return int(std::lround(double(offset) * drawn / size));
    };
    const int x0 = edge(piece.x, sprite.width, at.w);
    const int x1 = edge(piece.x + piece.w, sprite.width, at.w);
    const int y0 = edge(piece.y, sprite.height, at.h);
    const int y1 = edge(piece.y + piece.h, sprite.height, at.h);
    return {at.x + x0, at.y + y0, x1 - x0, y1 - y0};
}

bool contains(const PixelBox& outer, const PixelBox& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

PixelBox intersection(const PixelBox& a, const PixelBox& b) {
    // Boxes that do not meet give a size of zero or less: one ending at 10 and one starting at 15
    // give a width of -5.
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect toSdl(const PixelBox& b) {
    return {b.x, b.y, b.w, b.h};
}

SDL_FRect toSdl(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

Painter::Placed Painter::place(const SpriteDraw& draw) const {
    if (draw.rect.w < 0.5f || draw.rect.h < 0.5f || draw.tint.a == 0) return {};
    const PixelBox at = wholePixels(draw.rect);
    // Without a full art size the picture is made for the box itself. With artPixels 64 wide,
    // boxes of 57 and then 61 pixels both use the picture of 64, stretched.
    const bool ownSize = draw.artPixels.x <= 0 || draw.artPixels.y <= 0;
    const int w = ownSize ? at.w : int(std::lround(draw.artPixels.x));
    const int h = ownSize ? at.h : int(std::lround(draw.artPixels.y));
    // The pointer stays in placed_ while later sprites are looked up, so get() must keep pictures
    // already handed out in this batch where they are.
    return {&sprites_.get(draw.sprite, w, h), at, draw.tint};
}

void Painter::drawPiece(const Placed& placed, const SpriteCache::Piece& piece,
                        const PixelBox& part) const {
    if (!piece.texture || part.empty()) return;
    // An opaque piece at full strength covers what it is drawn over: a copy without blending.
    const bool blend = !piece.opaque || placed.tint.a != 255;
    // Blend mode and both modulations stay with the texture, which other draws may share, so all
    // three are set before each copy.
    SDL_SetTextureBlendMode(piece.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(piece.texture, placed.tint.r, placed.tint.g, placed.tint.b);
    SDL_SetTextureAlphaMod(piece.texture, placed.tint.a);
    const PixelBox whole = pieceAt(*placed.sprite, piece.box, placed.at);
    const SDL_Rect dest = toSdl(part);
    if (part == whole) {
        SDL_RenderCopy(renderer_, piece.texture, nullptr, &dest);
        return;
    }
    // One texture pixel is one output pixel here, which holds only at the picture's own size. A
    // piece at x = 100 of which 130 to 150 is seen is copied from x = 30, 20 wide.
    const SDL_Rect source{part.x - whole.x, part.y - whole.y, part.w, part.h};
    SDL_RenderCopy(renderer_, piece.texture, &source, &dest);
}

void Painter::sprites(std::span<const SpriteDraw> draws) {
    placed_.clear();
    for (const SpriteDraw& draw : draws) {
        if (const Placed placed = place(draw); placed.sprite) placed_.push_back(placed);
    }
    findShown();
    std::size_t piece = 0;
    for (const Placed& placed : placed_) {
        for (const SpriteCache::Piece& p : placed.sprite->pieces) {
            // The index moves on for hidden pieces too; skipping one would give the following
            // pieces the wrong boxes.
            drawPiece(placed, p, shown_[piece++]);
        }
    }
}

void Painter::findShown() {
    // Counted in full, then taken down sprite by sprite to give each one's first index: with 2, 1
    // and 4 pieces the total is 7, and the sprites start at 3, 2 and 0, from last to first.
    std::size_t pieces = 0;
    for (const Placed& placed : placed_) pieces += placed.sprite->pieces.size();
    // Every piece starts empty, so a sprite passed over below stays undrawn.
    shown_.assign(pieces, PixelBox{});
    cover_.reset(box_.outputWidth, box_.outputHeight);
    for (auto placed = placed_.rbegin(); placed != placed_.rend(); ++placed) {
        pieces -= placed->sprite->pieces.size();
        // A sprite hidden whole shows nothing, and hides nothing that is not hidden already.
        const PixelBox seen = cover_.visiblePart(placed->at);
        if (seen.empty()) continue;
        // Shown before it is added to the cover, or the sprite would hide itself.
        showPieces(*placed, seen, pieces);
        cover(*placed);
    }
}

void Painter::showPieces(const Placed& placed, const PixelBox& seen, std::size_t first) {
    const SpriteCache::Sprite& sprite = *placed.sprite;
    const bool ownSize = sprite.width == placed.at.w && sprite.height == placed.at.h;
    const bool open = cover_.open(placed.at);
    for (std::size_t i = 0; i < sprite.pieces.size(); ++i) {
        const PixelBox whole = pieceAt(sprite, sprite.pieces[i].box, placed.at);
        PixelBox part = open ? whole : cover_.visiblePart(intersection(whole, seen));
        // A stretched piece is drawn whole or not at all.
        if (!ownSize && !part.empty()) part = whole;
        shown_[first + i] = part;
    }
}

void Painter::cover(const Placed& placed) {
    // A translucent sprite lets what is behind it through, so it hides nothing.
    if (placed.tint.a != 255) return;
    const SpriteCache::Sprite& sprite = *placed.sprite;
    if (sprite.width == placed.at.w && sprite.height == placed.at.h) {
        cover_.cover(placed.at.x, placed.at.y, sprite.opaqueRows);
        return;
    }
    // The opaque rows are in the picture's own pixels and do not fit a stretched one, so only
    // wholly opaque pieces count. A piece without a texture is never drawn and must not hide
    // anything.
    for (const SpriteCache::Piece& piece : sprite.pieces) {
        if (piece.opaque && piece.texture) cover_.cover(pieceAt(sprite, piece.box, placed.at));
    }
}

bool Painter::hides(const SpriteDraw& draw, const PixelRect& rect) const {
    // Only a sprite that could hide the rectangle is looked up: each look counts towards the
    // picture the cache makes for its size.
    if (draw.tint.a != 255 || !contains(wholePixels(draw.rect), wholePixels(rect))) return false;
    const Placed placed = place(draw);
    return placed.sprite && placed.sprite->opaque();
}

void Painter::fill(const PixelRect& rect, Rgba colour) const {
    // Blending an opaque colour gives the colour, at many times the cost.
    SDL_SetRenderDrawBlendMode(renderer_,
                               colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    // Not rounded to whole pixels, unlike sprites.
    const SDL_FRect r = toSdl(rect);
    SDL_RenderFillRectF(renderer_, &r);
}

void Painter::clearBars() const {
    const PixelBox c = wholePixels(box_.canvas());
    const int width = box_.outputWidth, height = box_.outputHeight;
    const int right = c.x + c.w, bottom = c.y + c.h;
    // The top and bottom bars take the full width and the side bars only the canvas's height, so
    // no corner is filled twice. With an output 1000 wide and a canvas from 100 to 900, the sides
    // are 0 to 100 and 900 to 1000.
    fillBoxes({PixelBox{0, 0, width, c.y}, PixelBox{0, bottom, width, height - bottom},
               PixelBox{0, c.y, c.x, c.h}, PixelBox{right, c.y, width - right, c.h}},
              {0, 0, 0, 255});
}

void Painter::fillBoxes(std::initializer_list<PixelBox> boxes, Rgba colour) const {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    for (const PixelBox& box : boxes) {
        if (box.empty()) continue;
        const SDL_Rect r = toSdl(box);
        SDL_RenderFillRect(renderer_, &r);
    }
}

void Painter::text(std::string_view text, const PixelRect& rect, const TextStyle& style) const {
    const int pixels = int(std::lround(style.size * box_.scale));
    if (pixels < 3 || style.colour.a == 0) return;
    // A box narrower than the text is high passes 0 instead of a wrap width.
    const int wrap = rect.w >= float(pixels) ? int(rect.w) : 0;
    const SDL_Color colour{style.colour.r, style.colour.g, style.colour.b, style.colour.a};
    const auto made = texts_.get(text, pixels, style.bold, wrap, colour);
    if (!made) return;
    // Text 60 wide in a box from 50 to 150 starts at 70 when centred, 50 at the left and 90 at the
    // right. Text wider than its box hangs over both sides when centred.
    float x = rect.x + (rect.w - float(made->width)) / 2;
    if (style.align == Label::Align::Left) x = rect.x;
    if (style.align == Label::Align::Right) x = rect.x + rect.w - float(made->width);
    const float y = rect.y + (rect.h - float(made->height)) / 2;
    // The shadow fades with the text: alpha 255 gives 140, and alpha 1 gives 0, which draws none.
    const SDL_Color dark{10, 20, 50, Uint8(style.colour.a * 0.55f)};
    if (style.shadow && dark.a > 0) {
        if (const auto shadow = texts_.get(text, pixels, style.bold, wrap, dark)) {
            // Text of 50 pixels has its shadow 3 down and 1.5 across; small text keeps at least 1
            // down.
            const float offset = std::max(1.0f, float(pixels) * 0.06f);
            const SDL_FRect at{x + offset * 0.5f, y + offset, float(shadow->width),
                               float(shadow->height)};
            SDL_RenderCopyF(renderer_, shadow->texture, nullptr, &at);
        }
    }
    const SDL_FRect dest{x, y, float(made->width), float(made->height)};
    SDL_RenderCopyF(renderer_, made->texture, nullptr, &dest);
}

}  // namespace skypop
