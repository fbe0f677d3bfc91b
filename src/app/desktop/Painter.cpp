#include "app/desktop/Painter.hpp"

#include <cmath>

namespace skypop {

namespace {

SDL_FRect toSdl(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

void Painter::sprite(std::string_view id, const PixelRect& rect, Rgba tint) const {
    if (rect.w < 0.5f || rect.h < 0.5f || tint.a == 0) return;
    // Whole pixels: a copy at the texture's own size needs no stretching.
    const SDL_Rect dest{int(std::lround(rect.x)), int(std::lround(rect.y)),
                        std::max(1, int(std::lround(rect.w))),
                        std::max(1, int(std::lround(rect.h)))};
    const auto [texture, opaque] = sprites_.texture(id, dest.w, dest.h);
    if (!texture) return;
    SDL_SetTextureBlendMode(texture,
                            opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_RenderCopy(renderer_, texture, nullptr, &dest);
}

void Painter::fill(const PixelRect& rect, Rgba colour) const {
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    const SDL_FRect r = toSdl(rect);
    SDL_RenderFillRectF(renderer_, &r);
}

void Painter::text(const std::string& text, const PixelRect& rect, const TextStyle& style) const {
    const int pixels = int(std::lround(style.size * box_.scale));
    if (pixels < 3 || style.colour.a == 0) return;
    const int wrap = rect.w >= float(pixels) ? int(rect.w) : 0;
    const auto made = texts_.get(text, pixels, style.bold, wrap);
    if (!made) return;
    float x = rect.x + (rect.w - float(made->width)) / 2;
    if (style.align == Label::Align::Left) x = rect.x;
    if (style.align == Label::Align::Right) x = rect.x + rect.w - float(made->width);
    const float y = rect.y + (rect.h - float(made->height)) / 2;
    SDL_Texture* t = made->texture;
    if (style.shadow) {
        const float offset = std::max(1.0f, float(pixels) * 0.06f);
        SDL_SetTextureColorMod(t, 10, 20, 50);
        SDL_SetTextureAlphaMod(t, Uint8(style.colour.a * 0.55f));
        const SDL_FRect shadow{x + offset * 0.5f, y + offset, float(made->width),
                               float(made->height)};
        SDL_RenderCopyF(renderer_, t, nullptr, &shadow);
    }
    SDL_SetTextureColorMod(t, style.colour.r, style.colour.g, style.colour.b);
    SDL_SetTextureAlphaMod(t, style.colour.a);
    const SDL_FRect dest{x, y, float(made->width), float(made->height)};
    SDL_RenderCopyF(renderer_, t, nullptr, &dest);
}

void Painter::clear(Rgba canvasColour) const {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    fill(box_.canvas(), canvasColour);
}

}  // namespace skypop
