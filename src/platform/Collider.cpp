#include "platform/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.hpp"

namespace skypop {

void Collider::bind(Binder<Collider>& b) {
    b.engineClass();
}

Collider& Collider::circle(float radius) {
    shape_ = Shape::Circle;
    half_ = {radius, radius};
    return *this;
}

Collider& Collider::box(float width, float height) {
    shape_ = Shape::Box;
    half_ = {width / 2, height / 2};
    return *this;
}

Collider& Collider::offset(float x, float y) {
    offset_ = {x, y};
    return *this;
}

namespace {
template <class E>
bool circleTouchesBox(const E& c, const E& b) {
    const float nx = std::clamp(c.cx, b.cx - b.hx, b.cx + b.hx);
    const float ny = std::clamp(c.cy, b.cy - b.hy, b.cy + b.hy);
    const float dx = c.cx - nx, dy = c.cy - ny;
    return dx * dx + dy * dy <= c.hx * c.hx;
}
}  // namespace

bool Collider::contains(Vec2 point) const {
    const Extent w = extent();
    const float dx = point.x - w.cx, dy = point.y - w.cy;
    if (shape_ == Shape::Circle) return dx * dx + dy * dy <= w.hx * w.hx;
    return std::fabs(dx) <= w.hx && std::fabs(dy) <= w.hy;
}

bool Collider::overlaps(const Collider& other) const {
    const Extent a = extent();
    const Extent b = other.extent();
    if (shape_ == Shape::Circle && other.shape_ == Shape::Circle) {
        const float dx = a.cx - b.cx, dy = a.cy - b.cy, r = a.hx + b.hx;
        return dx * dx + dy * dy <= r * r;
    }
    if (shape_ == Shape::Circle) return circleTouchesBox(a, b);
    if (other.shape_ == Shape::Circle) return circleTouchesBox(b, a);
    return std::fabs(a.cx - b.cx) <= a.hx + b.hx && std::fabs(a.cy - b.cy) <= a.hy + b.hy;
}

}  // namespace skypop
