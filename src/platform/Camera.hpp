#pragma once
// The one fixed view of every scene: the user interface lives on a logical canvas of
// 1920 x 1080 (y down), and the world view is centred on the origin, 24 units wide, so the
// spawners' whole width (x from -10 to 10, plus a balloon) is always in view. Front ends
// scale the canvas to the window and letterbox it; nothing else knows the window size.

#include "platform/Vec.hpp"

namespace skypop::camera {

inline constexpr float kCanvasWidth = 1920;
inline constexpr float kCanvasHeight = 1080;
inline constexpr float kPixelsPerUnit = 80;
inline constexpr float kWorldHalfWidth = kCanvasWidth / kPixelsPerUnit / 2;    // 12
inline constexpr float kWorldHalfHeight = kCanvasHeight / kPixelsPerUnit / 2;  // 6.75

constexpr Vec2 worldToCanvas(Vec2 world) {
    return {kCanvasWidth / 2 + world.x * kPixelsPerUnit,
            kCanvasHeight / 2 - world.y * kPixelsPerUnit};
}

constexpr Vec2 canvasToWorld(Vec2 canvas) {
    return {(canvas.x - kCanvasWidth / 2) / kPixelsPerUnit,
            (kCanvasHeight / 2 - canvas.y) / kPixelsPerUnit};
}

}  // namespace skypop::camera
