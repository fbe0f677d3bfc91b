#pragma once
// The texts that the page holds as pictures, by their letters and how they are drawn (size,
// colour, alignment, weight, shadow, wrapping width). A text fading in or out takes one
// picture: the alpha is the drawing's. A text not drawn in a frame is let go. Finding a text
// hashes its letters, a few a frame, and copies nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/web/WebCanvas.hpp"

namespace skypop {

class TextCache {
public:
    explicit TextCache(WebCanvas& canvas) : canvas_(canvas) {}
    ~TextCache() { clear(); }
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The picture of `text`, made if it is not held; none when the page has made as many as
    // it may in this frame. Valid until endFrame().
    const WebCanvas::TextPicture* get(std::string_view text, const TextStyle& style, int pixels,
                                      float wrap);
    // After each drawn frame: lets go of the texts it did not draw.
    void endFrame();
    void clear();
    // The page lost its pictures (a lost WebGL context).
    void forget() { held_.clear(); }
    std::size_t size() const { return held_.size(); }

    // Where a text goes in `at`: aligned across it, centred down it, on whole pixels.
    static PixelRect place(const WebCanvas::TextPicture& made, const PixelRect& at,
                           Label::Align align);

private:
    struct Held {
        std::string text;
        int pixels;
        int wrap;
        Rgba colour;  // its alpha is the drawing's
        Label::Align align;
        bool bold;
        bool shadow;
        WebCanvas::TextPicture picture;
        bool drawn = true;  // in this frame
    };
    static bool same(const Held& held, std::string_view text, const TextStyle& style, int pixels,
                     int wrap);

    WebCanvas& canvas_;
    std::unordered_multimap<std::uint64_t, Held> held_;
};

}  // namespace skypop
