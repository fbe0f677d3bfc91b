#pragma once
// The art's pictures that the page holds, by sprite key, size and tint. The browser scales
// pictures as it draws them at no cost worth counting, so sizes come in steps of about a
// tenth (eight to an octave): a picture a little larger than asked is drawn shrunk, and a panel
// that grows in makes a new picture only every few frames. Where the canvas cannot colour a
// picture as it draws it (a 2D canvas only fades an image), tints other than white are drawn into
// the picture. Pictures not drawn for a while are let go.
//
// A first screen asks for millions of pixels of art, and drawing them all at once would hold the
// page for a long moment: a frame spends at most kFrameSeconds on art. A picture that does not
// fit, or is large, is shown at first as a rough copy (a quarter of its size across or less), and
// drawn in bands of rows over the frames that follow (refine()), those on screen first; it then
// takes the rough copy's place.

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "app/web/WebCanvas.hpp"

namespace skypop {

class PictureCache {
public:
    // Frames a picture stays kept without being drawn.
    static constexpr std::uint64_t kKeptFrames = 120;
    // The time a frame spends drawing art.
    static constexpr double kFrameSeconds = 0.006;
    // A picture larger than this is always drawn over several frames.
    static constexpr std::int64_t kWholePixels = 25'000;
    // A rough copy is at least this much smaller across, and at most about kRoughPixels: a
    // first screen's rough copies are most of its first frame's work, and at a few thousand
    // pixels each they look as the full pictures do blurred.
    static constexpr int kRough = 4;
    static constexpr std::int64_t kRoughPixels = 6'000;

    explicit PictureCache(WebCanvas& canvas) : canvas_(canvas) {}
    ~PictureCache() { clear(); }
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture of `sprite` in `tint` (its colour; the alpha is the drawing's) for drawing at
    // width x height pixels: the picture itself, or its rough copy while it is being made. The
    // sprite is found by its key: its id is read only to draw a picture not yet kept.
    WebCanvas::Handle get(SpriteName sprite, int width, int height, Rgba tint);
    // Each animation frame, drawn or not, has its own allowance of art.
    void newFrame() { spent_ = 0; }
    // After an animation frame's drawing, if any: draws bands of the pictures being made with
    // what is left of the frame's art, those drawn last first. True when one is finished and
    // has taken its rough copy's place, so that the screen is worth drawing again.
    bool refine();
    // Pictures are being made: the frames to come have art to draw.
    bool making() const { return !making_.empty(); }
    // After each drawn frame: lets go of what has not been drawn lately.
    void endFrame();
    void clear();
    // The page lost its pictures (a lost WebGL context): they are made again as drawn.
    void forget();
    std::size_t size() const { return kept_.size(); }

    // The picture size drawn for `pixels`: exact up to 16, then the next step up.
    static int step(int pixels);

private:
    struct Key {
        SpriteKey sprite;
        int width;
        int height;
        std::uint32_t colour;  // the tint's, or white where the canvas tints as it draws
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Kept {
        WebCanvas::Handle handle;
        std::uint64_t lastFrame;
        bool rough;  // the rough copy of a picture being made
    };
    // A picture drawn a band at a time; rows above nextRow are done.
    struct Making {
        Key key;
        std::string id;  // the art's, drawn over the frames to come
        Rgba tint;
        Picture picture;
        int nextRow = 0;
    };

    Picture draw(std::string_view id, const Key& key, int width, int height, Rgba tint);
    // The next picture to make a band of: one drawn in the last frame drawn, else the oldest.
    std::deque<Making>::iterator nextToMake();
    void finish(Making& made);

    WebCanvas& canvas_;
    std::unordered_map<Key, Kept, KeyHash> kept_;
    std::deque<Making> making_;
    std::uint64_t frame_ = 0;  // frames drawn
    double spent_ = 0;         // seconds spent on art in this animation frame
};

}  // namespace skypop
