#pragma once
// Rasterises a frame's draw list with any SDL renderer (the window's, or a software one in
// the benchmark): the bars around the canvas, then each item in order. Runs of sprites go in
// one batch, so that what their opaque parts hide of those under them is not drawn, and a
// fill hidden whole under the sprite that follows it is left out.

#include <SDL.h>

#include <vector>

#include "app/desktop/Painter.hpp"
#include "app/desktop/SpriteCache.hpp"
#include "app/desktop/TextCache.hpp"
#include "view/DrawList.hpp"
#include "view/Letterbox.hpp"

namespace skypop {

class FrameDrawer {
public:
    // `outputFormat`: the pixel format the renderer draws into. `fonts` may be null: the
    // frame is drawn without text.
    FrameDrawer(SDL_Renderer* renderer, Uint32 outputFormat, Fonts* fonts);

    void draw(const DrawList& list, const Letterbox& box);
    // The window changed size: textures of the old sizes are not drawn again.
    void resized() { sprites_.clear(); }

private:
    SpriteDraw spriteDraw(const DrawItem& item) const;
    // Draws the run of sprites from `first`; returns the index past it.
    std::size_t drawSprites(const std::vector<DrawItem>& items, std::size_t first);

    SDL_Renderer* renderer_;
    SpriteCache sprites_;
    TextCache texts_;
    Painter painter_;
    std::vector<SpriteDraw> run_;  // kept from frame to frame so a frame allocates nothing
};

}  // namespace skypop
