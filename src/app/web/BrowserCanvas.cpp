/*
 * Passes canvas calls on to the page through the bridge functions. Pictures and texts are handed
 * over at once and answered with a handle, while picture() and fill() only append to items_.
 * begin() empties that list and end() sends all of it in one call, so items have to be added
 * between the two.
 */
#include "app/web/BrowserCanvas.hpp"

#include "app/web/BrowserBridge.hpp"

namespace skypop {

namespace {

// An item is nine floats: the handle, the rectangle, then the colour. end() divides by
// kBrowserItemFloats to count the items, so the two have to change together.
void add(std::vector<float>& items, float handle, const PixelRect& at, Rgba c) {
    items.insert(items.end(),
                 {handle, at.x, at.y, at.w, at.h, float(c.r), float(c.g), float(c.b), float(c.a)});
}

}  // namespace

WebCanvas::Handle BrowserCanvas::keep(const Picture& picture) {
    return skypop_js_keep(picture.rgba.data(), picture.width, picture.height);
}

std::optional<WebCanvas::TextPicture> BrowserCanvas::keepText(std::string_view text,
                                                              const TextStyle& style, int pixels,
                                                              float wrap) {
    const int align = style.align == Label::Align::Left    ? 0
                      : style.align == Label::Align::Right ? 2
                                                           : 1;
    const Rgba c = style.colour;
    float size[4] = {};
    const Handle handle = skypop_js_keep_text(text.data(), int(text.size()), pixels, c.r, c.g, c.b,
                                              align, style.bold, style.shadow, wrap, size);
    // A negative handle means that no picture was made, and `size` is then not read.
    if (handle < 0) return std::nullopt;
    return TextPicture{handle, size[0], size[1], int(size[2]), int(size[3])};
}

void BrowserCanvas::letGo(Handle picture) {
    skypop_js_let_go(picture);
}

void BrowserCanvas::begin(const Letterbox& box) {
    const PixelRect field = box.canvas();
    items_.clear();
    skypop_js_begin(field.x, field.y, field.w, field.h);
}

void BrowserCanvas::picture(Handle picture, const PixelRect& at, Rgba tint) {
    add(items_, float(picture), at, tint);
}

void BrowserCanvas::fill(const PixelRect& at, Rgba colour) {
    // The -1 in the handle's place tells a fill from a picture.
    add(items_, -1, at, colour);
}

void BrowserCanvas::end() {
    skypop_js_end(items_.data(), int(items_.size() / kBrowserItemFloats));
}

}  // namespace skypop
