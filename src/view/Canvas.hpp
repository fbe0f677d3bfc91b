#pragma once
// Rectangles on the logical canvas (1920 x 1080, y down; see platform/Camera.hpp), where
// everything a front end shows is placed before it is scaled to a window.

#include "platform/Camera.hpp"
#include "platform/Vec.hpp"

namespace skypop {

struct CanvasRect {
    float x = 0, y = 0, w = 0, h = 0;  // top left corner and size, canvas units

    static constexpr CanvasRect centred(Vec2 centre, Vec2 size) {
        return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    }
    static constexpr CanvasRect canvas() {
        return {0, 0, camera::kCanvasWidth, camera::kCanvasHeight};
    }

    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    constexpr bool overlaps(const CanvasRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

}  // namespace skypop
