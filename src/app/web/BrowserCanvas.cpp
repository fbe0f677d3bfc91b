#include "app/web/BrowserCanvas.hpp"

#include "app/web/BrowserBridge.hpp"

namespace skypop {

WebCanvas::Handle BrowserCanvas::keep(const Picture& picture) {
    return skypop_js_keep(picture.rgba.data(), picture.width, picture.height);
}

void BrowserCanvas::letGo(Handle picture) {
    skypop_js_let_go(picture);
}

void BrowserCanvas::begin(const Letterbox& box) {
    const PixelRect field = box.canvas();
    skypop_js_begin(field.x, field.y, field.w, field.h);
}

void BrowserCanvas::picture(Handle picture, const PixelRect& at, Rgba c) {
    skypop_js_picture(picture, at.x, at.y, at.w, at.h, c.r, c.g, c.b, c.a);
}

void BrowserCanvas::fill(const PixelRect& at, Rgba c) {
    skypop_js_fill(at.x, at.y, at.w, at.h, c.r, c.g, c.b, c.a);
}

void BrowserCanvas::text(const std::string& text, const PixelRect& at, const TextStyle& style,
                         float pixels, bool wrap) {
    const int align = style.align == Label::Align::Left    ? 0
                      : style.align == Label::Align::Right ? 2
                                                           : 1;
    const Rgba c = style.colour;
    skypop_js_text(text.c_str(), at.x, at.y, at.w, at.h, pixels, c.r, c.g, c.b, c.a, align,
                   style.bold, style.shadow, wrap ? at.w : 0);
}

bool BrowserCanvas::end() {
    return skypop_js_end() != 0;
}

}  // namespace skypop
