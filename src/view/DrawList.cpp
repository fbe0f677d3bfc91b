#include "view/DrawList.hpp"

namespace skypop {

namespace {

// What lies wholly off the canvas, or is wholly transparent, is never seen: it is left out,
// so that no front end spends time on it.
bool seen(const CanvasRect& rect, Rgba colour) {
    return colour.a > 0 && rect.w > 0 && rect.h > 0 && rect.overlaps(CanvasRect::canvas());
}

}  // namespace

void DrawList::sprite(std::string id, const CanvasRect& rect, Rgba tint) {
    if (!seen(rect, tint) || id.empty()) return;
    DrawItem& item = items_.emplace_back();
    item.kind = DrawItem::Kind::Sprite;
    item.rect = rect;
    item.colour = tint;
    item.sprite = std::move(id);
}

void DrawList::fill(const CanvasRect& rect, Rgba colour) {
    if (!seen(rect, colour)) return;
    DrawItem& item = items_.emplace_back();
    item.kind = DrawItem::Kind::Fill;
    item.rect = rect;
    item.colour = colour;
}

void DrawList::text(std::string text, const CanvasRect& rect, const TextStyle& style) {
    if (!seen(rect, style.colour) || text.empty()) return;
    DrawItem& item = items_.emplace_back();
    item.kind = DrawItem::Kind::Text;
    item.rect = rect;
    item.text = std::move(text);
    item.style = style;
}

}  // namespace skypop
