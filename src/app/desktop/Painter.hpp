#pragma once
// Drawing on the letterboxed canvas: sprites, filled rectangles and text, placed in canvas
// units and drawn at the window's pixel size.

#include <SDL.h>

#include <string>
#include <string_view>

#include "app/desktop/Letterbox.hpp"
#include "app/desktop/SpriteCache.hpp"
#include "app/desktop/TextCache.hpp"
#include "platform/Ui.hpp"

namespace skypop {

struct TextStyle {
    float size = 40;  // canvas units
    Rgba colour{255, 255, 255, 255};
    Label::Align align = Label::Align::Centre;
    bool bold = true;
    bool shadow = true;  // a soft dark copy behind, so light text reads on the sky
};

class Painter {
public:
    Painter(SDL_Renderer* renderer, SpriteCache& sprites, TextCache& texts)
        : renderer_(renderer), sprites_(sprites), texts_(texts) {}

    SDL_Renderer* renderer() const { return renderer_; }
    SpriteCache& sprites() const { return sprites_; }
    const Letterbox& box() const { return box_; }
    void setBox(const Letterbox& box) { box_ = box; }

    // Rectangles in output pixels (Letterbox::toPixels makes them from canvas units).
    void sprite(std::string_view id, const PixelRect& rect, Rgba tint = {}) const;
    void fill(const PixelRect& rect, Rgba colour) const;
    // Text inside `rect`, aligned across it and centred down it, wrapped at its width.
    void text(const std::string& text, const PixelRect& rect, const TextStyle& style) const;

    // Bars around the canvas, and the canvas itself cleared to `colour`.
    void clear(Rgba canvasColour) const;

private:
    SDL_Renderer* renderer_;
    SpriteCache& sprites_;
    TextCache& texts_;
    Letterbox box_;
};

}  // namespace skypop
