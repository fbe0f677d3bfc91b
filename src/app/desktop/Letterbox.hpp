#pragma once
// Where the 1920 x 1080 canvas sits in the window's pixels: as large as fits, centred, with
// bars outside it, so the field keeps its shape at any window size.

#include <algorithm>

#include "platform/Camera.hpp"
#include "platform/Vec.hpp"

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

    PixelRect canvas() const {
        return {left, top, camera::kCanvasWidth * scale, camera::kCanvasHeight * scale};
    }
    // A canvas rectangle given by its centre and size.
    PixelRect toPixels(Vec2 centre, Vec2 size) const {
        return {left + (centre.x - size.x / 2) * scale, top + (centre.y - size.y / 2) * scale,
                size.x * scale, size.y * scale};
    }
    Vec2 toCanvas(float pixelX, float pixelY) const {
        return {(pixelX - left) / scale, (pixelY - top) / scale};
    }
    bool inside(Vec2 canvasPoint) const {
        return canvasPoint.x >= 0 && canvasPoint.y >= 0 && canvasPoint.x <= camera::kCanvasWidth &&
               canvasPoint.y <= camera::kCanvasHeight;
    }
};

}  // namespace skypop
