/*
 * Walks a frame's draw list from back to front and hands each item to the painter, with positions
 * turned from canvas units into output pixels. Consecutive sprites are gathered into one batch,
 * while fills and texts are painted singly. The painter's box has to be set before anything else,
 * because the sprite conversion reads its scale from there.
 */
#include "app/desktop/FrameDrawer.hpp"

#include <cmath>

namespace skypop {

namespace {

// Rounds the edges, not the size: x 10.4 with w 20.4 ends at 30.8, giving 10 to 31 and a width of
// 21, where rounding w alone would give 20.
SDL_Rect wholePixels(const PixelRect& r) {
    const int x = int(std::lround(r.x)), y = int(std::lround(r.y));
    return {x, y, int(std::lround(r.x + r.w)) - x, int(std::lround(r.y + r.h)) - y};
}

}  // namespace

FrameDrawer::FrameDrawer(SDL_Renderer* renderer, Uint32 outputFormat, Fonts* fonts)
    : renderer_(renderer),
      sprites_(renderer, outputFormat),
      texts_(renderer, fonts),
      painter_(renderer, sprites_, texts_) {}

SpriteDraw FrameDrawer::spriteDraw(const DrawItem& item) const {
    const float scale = painter_.box().scale;
    return {item.sprite,
            painter_.box().toPixels(item.rect),
            item.colour,
            {item.artSize.x * scale, item.artSize.y * scale}};
}

// `first` must be the index of a sprite; otherwise the run is empty, the same index comes back and
// draw() would never advance.
std::size_t FrameDrawer::drawSprites(const std::vector<DrawItem>& items, std::size_t first) {
    run_.clear();
    std::size_t end = first;
    for (; end < items.size() && items[end].kind == DrawItem::Kind::Sprite; ++end) {
        run_.push_back(spriteDraw(items[end]));
    }
    painter_.sprites(run_);
    return end;
}

void FrameDrawer::draw(const DrawList& list, const Letterbox& box) {
    painter_.setBox(box);
    painter_.clearBars();
    // Nothing spills over the canvas into the bars.
    const SDL_Rect canvas = wholePixels(box.canvas());
    SDL_RenderSetClipRect(renderer_, &canvas);
    const std::vector<DrawItem>& items = list.items();
    for (std::size_t i = 0; i < items.size();) {
        const DrawItem& item = items[i];
        const PixelRect rect = box.toPixels(item.rect);
        switch (item.kind) {
            case DrawItem::Kind::Sprite:
                i = drawSprites(items, i);
                continue;
            case DrawItem::Kind::Fill: {
                // Only the item directly after the fill is looked at.
                const bool hidden = i + 1 < items.size() &&
                                    items[i + 1].kind == DrawItem::Kind::Sprite &&
                                    painter_.hides(spriteDraw(items[i + 1]), rect);
                if (!hidden) painter_.fill(rect, item.colour);
                break;
            }
            case DrawItem::Kind::Text:
                painter_.text(item.text, rect, item.style);
                break;
        }
        ++i;
    }
    // Lifted again so that the next frame's clearBars can reach outside the canvas.
    SDL_RenderSetClipRect(renderer_, nullptr);
    texts_.endFrame();
    sprites_.endFrame();
}

}  // namespace skypop
