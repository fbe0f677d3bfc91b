/*
 * Finds or makes the picture for a sprite, size and colour, and spreads the drawing of large ones
 * over several frames. get() returns a kept picture, draws a small one whole, or keeps a rough
 * copy in kept_ and queues the full one in making_. refine() adds bands to the queued pictures
 * until the frame's time is spent, and finish() swaps each in under the same key. Every entry in
 * making_ has its rough entry in kept_, and whatever removes one has to remove the other.
 */
#include "app/web/PictureCache.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace skypop {

namespace {

constexpr int kExactUpTo = 16;
constexpr double kStepsPerOctave = 8;
// A band of rows of a picture being made: about this many pixels.
constexpr std::int64_t kBandPixels = 4'000;

// Runs `draw` and adds the seconds it took to `spent`.
template <class Draw>
auto timed(double& spent, Draw&& draw) {
    // The clock runs around `draw` alone, so handing a picture to the canvas is not counted in the
    // frame's time.
    const auto start = std::chrono::steady_clock::now();
    auto made = draw();
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return made;
}

// The picture drawn in the tint's colour; the canvas fades it by the tint's alpha.
void tintPicture(Picture& picture, Rgba tint) {
    // Each colour byte is scaled by the tint's, rounding down: 200 under a tint of 128 gives 200 *
    // 128 / 255 = 100. The alpha byte is left as it is.
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        picture.rgba[i] = std::uint8_t(picture.rgba[i] * tint.r / 255);
        picture.rgba[i + 1] = std::uint8_t(picture.rgba[i + 1] * tint.g / 255);
        picture.rgba[i + 2] = std::uint8_t(picture.rgba[i + 2] * tint.b / 255);
    }
}

}  // namespace

int PictureCache::step(int pixels) {
    if (pixels <= kExactUpTo) return std::max(pixels, 1);
    const double steps = std::ceil(kStepsPerOctave * std::log2(double(pixels) / kExactUpTo));
    // The 1e-9 keeps a tiny floating point excess from lifting an exact size by a pixel, such as
    // 32 to 33.
    const int size = int(std::ceil(kExactUpTo * std::exp2(steps / kStepsPerOctave) - 1e-9));
    return std::max(size, pixels);
}

std::size_t PictureCache::KeyHash::operator()(const Key& k) const {
    // The sprite's key is a hash already; the sizes and colour are mixed into it.
    std::uint64_t h = k.sprite;
    for (const std::uint64_t part :
         {std::uint64_t(std::uint32_t(k.width)) << 32 | std::uint32_t(k.height),
          std::uint64_t(k.colour)}) {
        // The multiplication carries bits only upwards; the shift brings the high ones back down,
        // where they matter to a table that uses the low bits.
        h = (h ^ part) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    return std::size_t(h);
}

Picture PictureCache::draw(std::string_view id, const Key& key, int width, int height, Rgba tint) {
    Picture picture = timed(spent_, [&] { return drawSprite(id, width, height); });
    if (key.colour != 0xffffff) tintPicture(picture, tint);
    return picture;
}

WebCanvas::Handle PictureCache::get(SpriteName sprite, int width, int height, Rgba tint) {
    // A canvas that tints as it draws takes one picture for every tint.
    const std::uint32_t colour =
        canvas_.tints() ? 0xffffff
                        : std::uint32_t(tint.r) << 16 | std::uint32_t(tint.g) << 8 | tint.b;
    // Sizes are stepped before the lookup, so requests for 100 and 107 pixels share the picture of
    // 108. The tint's alpha is not in the key, so a fading sprite keeps one picture.
    const Key key{sprite.key, step(width), step(height), colour};
    if (auto it = kept_.find(key); it != kept_.end()) {
        it->second.lastFrame = frame_;
        return it->second.handle;
    }
    const int w = key.width, h = key.height;
    const std::int64_t pixels = std::int64_t(w) * h;
    // The time is checked before drawing, not during it, so a frame can run over its allowance by
    // the picture it is drawing.
    if (pixels <= kWholePixels && spent_ < kFrameSeconds) {
        const WebCanvas::Handle handle = canvas_.keep(draw(sprite.id, key, w, h, tint));
        kept_.emplace(key, Kept{handle, frame_, false});
        return handle;
    }
    // At 256 x 128 the root is about 2.3, so kRough applies and the copy is 64 x 32. At 512 x 512
    // it is about 6.6, which gives 77 x 77. The copy is drawn even when the frame's time is spent,
    // so that there is a handle to return.
    const double shrink =
        std::max<double>(kRough, std::sqrt(double(pixels) / double(kRoughPixels)));
    const int roughW = std::max(1, int(w / shrink)), roughH = std::max(1, int(h / shrink));
    const WebCanvas::Handle handle = canvas_.keep(draw(sprite.id, key, roughW, roughH, tint));
    kept_.emplace(key, Kept{handle, frame_, true});
    // Filled band by band, never cleared first: a first screen's large pictures are tens of
    // megabytes, which this build clears byte by byte.
    Picture whole{w, h, {}};
    whole.rgba.reserve(std::size_t(pixels) * 4);
    making_.push_back({key, std::string(sprite.id), tint, std::move(whole)});
    return handle;
}

// Needs making_ not to be empty. endFrame() has already counted the frame on: a picture drawn in
// frame 7 is looked at here when frame_ is 8, hence the + 1.
std::deque<PictureCache::Making>::iterator PictureCache::nextToMake() {
    const auto onScreen = std::find_if(making_.begin(), making_.end(), [this](const Making& m) {
        return kept_.at(m.key).lastFrame + 1 >= frame_;
    });
    return onScreen != making_.end() ? onScreen : making_.begin();
}

bool PictureCache::refine() {
    bool finished = false;
    while (!making_.empty() && spent_ < kFrameSeconds) {
        const auto it = nextToMake();
        Making& m = *it;
        Picture& p = m.picture;
        // A picture 512 wide gets 7 rows to a band; one wider than kBandPixels still gets 1, so
        // each pass moves on.
        const int rows = int(std::max<std::int64_t>(1, kBandPixels / p.width));
        const Picture band =
            timed(spent_, [&] { return drawSpriteRows(m.id, p.width, p.height, m.nextRow, rows); });
        p.rgba.insert(p.rgba.end(), band.rgba.begin(), band.rgba.end());
        m.nextRow += band.height;
        if (m.nextRow < p.height) continue;
        // `m` refers into making_, so the picture is finished before its entry is erased.
        finish(m);
        making_.erase(it);
        finished = true;
    }
    return finished;
}

// The tint goes in once over the whole picture, as the bands are drawn untinted. lastFrame is not
// touched: being finished does not count as being drawn.
void PictureCache::finish(Making& made) {
    if (made.key.colour != 0xffffff) tintPicture(made.picture, made.tint);
    Kept& kept = kept_.at(made.key);
    canvas_.letGo(kept.handle);
    kept.handle = canvas_.keep(made.picture);
    kept.rough = false;
}

void PictureCache::endFrame() {
    for (auto it = kept_.begin(); it != kept_.end();) {
        // A picture last drawn in frame 10 stays through frame 130 and goes at the end of frame
        // 131.
        if (frame_ - it->second.lastFrame > kKeptFrames) {
            if (it->second.rough) {
                // The unfinished picture goes first, while `it` still holds the key. Left behind,
                // it would make kept_.at() throw in nextToMake().
                std::erase_if(making_, [&it](const Making& m) { return m.key == it->first; });
            }
            canvas_.letGo(it->second.handle);
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

void PictureCache::clear() {
    for (const auto& [key, kept] : kept_) canvas_.letGo(kept.handle);
    kept_.clear();
    making_.clear();
}

// Unlike clear(), this makes no letGo() calls, since the handles no longer stand for anything the
// page holds.
void PictureCache::forget() {
    kept_.clear();
    making_.clear();
}

}  // namespace skypop
