/*
 * Holds the page's picture of each text so that drawing it again costs only a lookup. get() finds
 * candidates by a 64-bit key, confirms them with same(), and asks the canvas for a picture when
 * none fits. It also marks the text as drawn; endFrame() lets go of the unmarked ones and clears
 * the other marks. Calling endFrame() twice without drawing in between would therefore drop every
 * text.
 */
#include "app/web/TextCache.hpp"

#include <cmath>
#include <utility>

namespace skypop {

namespace {

// The key of a text: its letters' hash with how it is drawn mixed in.
std::uint64_t textKey(std::string_view text, const TextStyle& style, int pixels, int wrap) {
    const Rgba c = style.colour;
    const std::uint64_t how = std::uint64_t(std::uint32_t(pixels)) << 32 | std::uint32_t(wrap);
    // The colour fills the low 24 bits, with the alignment from bit 24, bold at 28 and shadow at
    // 29. The alignment has four bits before it would run into bold.
    const std::uint64_t look = std::uint64_t(c.r) << 16 | std::uint64_t(c.g) << 8 | c.b |
                               std::uint64_t(style.align) << 24 | std::uint64_t(style.bold) << 28 |
                               std::uint64_t(style.shadow) << 29;
    std::uint64_t h = spriteKey(text);
    for (const std::uint64_t part : {how, look}) {
        h = (h ^ part) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    return h;
}

// As the page rounds: halves up.
float roundHalfUp(float v) {
    // At -2.5 this gives -2, where std::round would give -3.
    return std::floor(v + 0.5f);
}

}  // namespace

// Different texts can share a key, so everything that went into it is compared. The letters come
// last, as the costliest check.
bool TextCache::same(const Held& held, std::string_view text, const TextStyle& style, int pixels,
                     int wrap) {
    const Rgba a = held.colour, b = style.colour;
    return held.pixels == pixels && held.wrap == wrap && a.r == b.r && a.g == b.g && a.b == b.b &&
           held.align == style.align && held.bold == style.bold && held.shadow == style.shadow &&
           held.text == text;
}

const WebCanvas::TextPicture* TextCache::get(std::string_view text, const TextStyle& style,
                                             int pixels, float wrap) {
    // Widths that round alike share a picture: 199.6 and 200.3 both count as 200.
    const int wrapAt = int(std::lround(wrap));
    const std::uint64_t key = textKey(text, style, pixels, wrapAt);
    for (auto [it, end] = held_.equal_range(key); it != end; ++it) {
        if (same(it->second, text, style, pixels, wrapAt)) {
            it->second.drawn = true;
            return &it->second.picture;
        }
    }
    const auto made = canvas_.keepText(text, style, pixels, wrap);
    if (!made) return nullptr;
    Held held{std::string(text), pixels,     wrapAt,       style.colour,
              style.align,       style.bold, style.shadow, *made};
    // The map's elements stay where they are when it grows, so pointers returned earlier in the
    // frame survive this insertion.
    return &held_.emplace(key, std::move(held))->second.picture;
}

void TextCache::endFrame() {
    for (auto it = held_.begin(); it != held_.end();) {
        if (!it->second.drawn) {
            canvas_.letGo(it->second.picture.handle);
            it = held_.erase(it);
        } else {
            it->second.drawn = false;
            ++it;
        }
    }
}

void TextCache::clear() {
    for (const auto& [key, held] : held_) canvas_.letGo(held.picture.handle);
    held_.clear();
}

PixelRect TextCache::place(const WebCanvas::TextPicture& made, const PixelRect& at,
                           Label::Align align) {
    // The text's own box is aligned, not the picture with its shadow. A text 40 wide in a box 100
    // wide at x = 10 starts at 40 when centred and at 70 when right aligned.
    float left = at.x + (at.w - made.width) / 2;
    if (align == Label::Align::Left) left = at.x;
    if (align == Label::Align::Right) left = at.x + at.w - made.width;
    return {roundHalfUp(left), roundHalfUp(at.y + (at.h - made.height) / 2),
            float(made.pictureWidth), float(made.pictureHeight)};
}

}  // namespace skypop
