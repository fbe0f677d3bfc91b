#include "app/web/PictureCache.hpp"

#include <algorithm>
#include <cmath>

namespace skypop {

namespace {

constexpr int kExactUpTo = 16;
constexpr double kStepsPerOctave = 8;

// The picture drawn in the tint's colour; the canvas fades it by the tint's alpha.
void tintPicture(Picture& picture, Rgba tint) {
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
    const int size = int(std::ceil(kExactUpTo * std::exp2(steps / kStepsPerOctave) - 1e-9));
    return std::max(size, pixels);
}

WebCanvas::Handle PictureCache::get(std::string_view id, int width, int height, Rgba tint) {
    const std::uint32_t colour = std::uint32_t(tint.r) << 16 | std::uint32_t(tint.g) << 8 | tint.b;
    Key key{std::string(id), step(width), step(height), colour};
    if (auto it = kept_.find(key); it != kept_.end()) {
        it->second.lastFrame = frame_;
        return it->second.handle;
    }
    Picture picture = drawSprite(id, std::get<1>(key), std::get<2>(key));
    if (colour != 0xffffff) tintPicture(picture, tint);
    const WebCanvas::Handle handle = canvas_.keep(picture);
    kept_.emplace(std::move(key), Kept{handle, frame_});
    return handle;
}

void PictureCache::endFrame() {
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (frame_ - it->second.lastFrame > kKeptFrames) {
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
}

}  // namespace skypop
