#pragma once
// Drawing into the window's pixels: sprites, filled rectangles and text, each placed by a
// rectangle in output pixels (Letterbox::toPixels makes them from canvas units).

#include <SDL.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/CoverGrid.hpp"
#include "app/desktop/SpriteCache.hpp"
#include "app/desktop/TextCache.hpp"
#include "view/DrawList.hpp"
#include "view/Letterbox.hpp"

namespace skypop {

struct SpriteDraw {
    SpriteName sprite;
    PixelRect rect;
    Rgba tint;
    // When set, the size of the picture stretched over `rect`, in output pixels (an effect
    // that changes size every frame draws one picture).
    Vec2 artPixels{};
};

class Painter {
public:
    Painter(SDL_Renderer* renderer, SpriteCache& sprites, TextCache& texts)
        : renderer_(renderer), sprites_(sprites), texts_(texts) {}

    SDL_Renderer* renderer() const { return renderer_; }
    SpriteCache& sprites() const { return sprites_; }
    const Letterbox& box() const { return box_; }
    void setBox(const Letterbox& box) { box_ = box; }

    // Sprites in drawing order. What the opaque parts of later ones hide is not drawn: in a
    // crowd of balloons most of each is hidden by those in front.
    void sprites(std::span<const SpriteDraw> draws);
    // The sprite drawn so would hide every pixel of `rect`.
    bool hides(const SpriteDraw& draw, const PixelRect& rect) const;
    void fill(const PixelRect& rect, Rgba colour) const;
    // Text inside `rect`, aligned across it and centred down it, wrapped at its width; its
    // size is in canvas units.
    void text(std::string_view text, const PixelRect& rect, const TextStyle& style) const;

    // Black bars around the canvas, where the window is not of the canvas's shape.
    void clearBars() const;

private:
    struct Placed {
        const SpriteCache::Sprite* sprite = nullptr;
        PixelBox at;  // where the whole picture goes, in output pixels
        Rgba tint;
    };
    // Null sprite when nothing would be seen.
    Placed place(const SpriteDraw& draw) const;
    // `part`: what is drawn of the piece, in output pixels; all of it unless the picture is
    // drawn at its own size.
    void drawPiece(const Placed& placed, const SpriteCache::Piece& piece,
                   const PixelBox& part) const;
    void fillBoxes(std::initializer_list<PixelBox> boxes, Rgba colour) const;
    // Front to back, what of each piece of placed_ is not hidden under sprites drawn later.
    void findShown();
    // What is seen of each piece of a sprite of which at most `seen` is seen.
    void showPieces(const Placed& placed, const PixelBox& seen, std::size_t first);
    void cover(const Placed& placed);

    SDL_Renderer* renderer_;
    SpriteCache& sprites_;
    TextCache& texts_;
    Letterbox box_;
    // Kept from frame to frame so a frame allocates nothing.
    std::vector<Placed> placed_;
    std::vector<PixelBox> shown_;  // by piece, the pieces of placed_ one after the other
    CoverGrid cover_;
};

}  // namespace skypop
