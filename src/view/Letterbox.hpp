#pragma once
// Where the 1920 x 1080 canvas sits in a window's pixels: as large as fits, centred, with
// bars outside it, so the field keeps its shape at any window size; and the way back from a
// window pixel to the canvas and the world.

#include <algorithm>

#include "platform/Camera.hpp"
#include "platform/Vec.hpp"
#include "view/Canvas.hpp"

namespace skypop {

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct Letterbox {
    int outputWidth = int(camera::kCanvasWidth);
    int outputHeight = int(camera::kCanvasHeight);
    float scale = 1;  // output pixels per canvas unit
    float left = 0;
    float top = 0;

    static Letterbox fit(int outputWidth, int outputHeight) {
        Letterbox box;
        box.outputWidth = std::max(outputWidth, 1);
        box.outputHeight = std::max(outputHeight, 1);
        box.scale = std::min(box.outputWidth / camera::kCanvasWidth,
                             box.outputHeight / camera::kCanvasHeight);
        box.left = (box.outputWidth - camera::kCanvasWidth * box.scale) / 2;
        box.top = (box.outputHeight - camera::kCanvasHeight * box.scale) / 2;
        return box;
    }

    PixelRect canvas() const { return toPixels(CanvasRect::canvas()); }
    PixelRect toPixels(const CanvasRect& r) const {
        return {left + r.x * scale, top + r.y * scale, r.w * scale, r.h * scale};
    }
    Vec2 toCanvas(float pixelX, float pixelY) const {
        return {(pixelX - left) / scale, (pixelY - top) / scale};
    }
    Vec2 toWorld(float pixelX, float pixelY) const {
        return camera::canvasToWorld(toCanvas(pixelX, pixelY));
    }
};

}  // namespace skypop
