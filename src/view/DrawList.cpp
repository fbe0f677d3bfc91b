#include "view/DrawList.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace skypop {

namespace {

// A 64-bit running hash in the manner of xxHash's rounds: every bit of a word reaches the
// whole state, so a moved sprite or a changed letter changes the digest.
class Digest {
public:
    // A float's bits; the browser build's library has no std::bit_cast.
    static std::uint32_t bitsOf(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    void add(std::uint64_t word) {
        state_ += word * kPrime2;
        state_ = std::rotl(state_, 31) * kPrime1;
    }
    void add(float a, float b) { add(std::uint64_t(bitsOf(a)) << 32 | bitsOf(b)); }
    void add(Rgba c) {
        add(std::uint64_t(c.r) << 24 | std::uint64_t(c.g) << 16 | std::uint64_t(c.b) << 8 | c.a);
    }
    void add(std::string_view text) {
        add(text.size());
        for (std::size_t i = 0; i < text.size(); i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, std::min<std::size_t>(8, text.size() - i));
            add(word);
        }
    }
    std::uint64_t value() const {
        std::uint64_t h = state_;
        h ^= h >> 33;
        h *= kPrime2;
        h ^= h >> 29;
        return h;
    }

private:
    static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
    static constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
    std::uint64_t state_ = 0x27D4EB2F165667C5ull;
};

// What lies wholly off the canvas, or is wholly transparent, is never seen: it is left out,
// so that no front end spends time on it.
bool seen(const CanvasRect& rect, Rgba colour) {
    return colour.a > 0 && rect.w > 0 && rect.h > 0 && rect.overlaps(CanvasRect::canvas());
}

}  // namespace

void DrawList::sprite(SpriteName sprite, const CanvasRect& rect, Rgba tint, Vec2 artSize) {
    if (!seen(rect, tint) || sprite.id.empty()) return;
    DrawItem& item = items_.emplace_back();
    item.kind = DrawItem::Kind::Sprite;
    item.rect = rect;
    item.colour = tint;
    item.artSize = artSize;
    item.sprite = sprite;
}

void DrawList::fill(const CanvasRect& rect, Rgba colour) {
    if (!seen(rect, colour)) return;
    DrawItem& item = items_.emplace_back();
    item.kind = DrawItem::Kind::Fill;
    item.rect = rect;
    item.colour = colour;
}

void DrawList::text(std::string_view text, const CanvasRect& rect, const TextStyle& style) {
    if (!seen(rect, style.colour) || text.empty()) return;
    if (textsUsed_ == texts_.size()) texts_.emplace_back();
    std::string& kept = texts_[textsUsed_++];
    kept.assign(text);
    DrawItem& item = items_.emplace_back();
    item.kind = DrawItem::Kind::Text;
    item.rect = rect;
    item.text = kept;
    item.style = style;
}

void DrawList::leaveOutHidden(bool (*opaque)(SpriteKey)) {
    // A few large covers do the work (a panel over the canvas, a video's black); a crowd of
    // small opaque items is not worth testing everything against.
    constexpr std::size_t kMostCovers = 8;
    const CanvasRect canvas = CanvasRect::canvas();
    covers_.clear();
    // From the front back: what lies inside a cover drawn later is never seen.
    std::size_t kept = items_.size();
    for (std::size_t i = items_.size(); i-- > 0;) {
        const DrawItem& item = items_[i];
        const CanvasRect seen = item.rect.within(canvas);
        const bool hidden = std::any_of(covers_.begin(), covers_.end(),
                                        [&](const CanvasRect& c) { return c.holds(seen); });
        if (hidden) continue;
        const bool covers = item.colour.a == 255 &&
                            (item.kind == DrawItem::Kind::Fill ||
                             (item.kind == DrawItem::Kind::Sprite && opaque(item.sprite.key)));
        if (covers && covers_.size() < kMostCovers) covers_.push_back(seen);
        items_[--kept] = item;
    }
    items_.erase(items_.begin(), items_.begin() + std::ptrdiff_t(kept));
}

std::uint64_t DrawList::digest() const {
    Digest d;
    d.add(items_.size());
    for (const DrawItem& item : items_) {
        d.add(std::uint64_t(item.kind));
        d.add(item.rect.x, item.rect.y);
        d.add(item.rect.w, item.rect.h);
        d.add(item.colour);
        switch (item.kind) {
            case DrawItem::Kind::Sprite:
                d.add(item.artSize.x, item.artSize.y);
                d.add(item.sprite.key);
                break;
            case DrawItem::Kind::Fill:
                break;
            case DrawItem::Kind::Text:
                d.add(item.text);
                d.add(item.style.size, 0);
                d.add(item.style.colour);
                d.add(std::uint64_t(item.style.align) << 2 | std::uint64_t(item.style.bold) << 1 |
                      std::uint64_t(item.style.shadow));
                break;
        }
    }
    return d.value();
}

bool RedrawCheck::due(const DrawList& list) {
    const std::uint64_t digest = list.digest();
    if (drawn_ == digest) return false;
    drawn_ = digest;
    return true;
}

}  // namespace skypop
