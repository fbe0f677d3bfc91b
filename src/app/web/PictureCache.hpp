#pragma once
// The art's pictures that the page holds, by sprite id, size and tint. The browser scales
// pictures as it draws them at no cost worth counting, so sizes come in steps of about a
// tenth (eight to an octave): a picture a little larger than asked is drawn shrunk, and a panel
// that grows in or a spark that swells makes a new picture only every few frames. Tints other than
// white are drawn into the picture (a canvas can only fade an image, not colour it). Pictures not
// drawn for a while are let go.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "app/web/WebCanvas.hpp"

namespace skypop {

class PictureCache {
public:
    // Frames a picture stays kept without being drawn.
    static constexpr std::uint64_t kKeptFrames = 120;

    explicit PictureCache(WebCanvas& canvas) : canvas_(canvas) {}
    ~PictureCache() { clear(); }
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture of `id` in `tint` (its colour; the alpha is the drawing's) for drawing at
    // width x height pixels.
    WebCanvas::Handle get(std::string_view id, int width, int height, Rgba tint);
    // After each drawn frame: lets go of what has not been drawn lately.
    void endFrame();
    void clear();
    // The page lost its pictures (a lost WebGL context): they are made again as drawn.
    void forget() { kept_.clear(); }
    std::size_t size() const { return kept_.size(); }

    // The picture size drawn for `pixels`: exact up to 16, then the next step up.
    static int step(int pixels);

private:
    using Key = std::tuple<std::string, int, int, std::uint32_t>;  // id, size, tint
    struct Kept {
        WebCanvas::Handle handle;
        std::uint64_t lastFrame;
    };

    WebCanvas& canvas_;
    std::map<Key, Kept> kept_;
    std::uint64_t frame_ = 0;
};

}  // namespace skypop
