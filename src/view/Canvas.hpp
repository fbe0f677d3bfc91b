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
    // All of `o` lies inside.
    constexpr bool holds(const CanvasRect& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    // The part that lies inside `o` (empty when they do not overlap).
    constexpr CanvasRect within(const CanvasRect& o) const {
        const float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        const float x1 = x + w < o.x + o.w ? x + w : o.x + o.w;
        const float y1 = y + h < o.y + o.h ? y + h : o.y + o.h;
        return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
    }
};

}  // namespace skypop
