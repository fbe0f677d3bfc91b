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
struct WorldShape {
    float cx, cy, hx, hy;  // centre and half extents (a circle: hx is the radius)
};

WorldShape worldShape(const GameObject& o, Collider::Shape shape, Vec2 half, Vec2 offset) {
    const Vec3 p = o.position();
    const Vec3 s = o.scale();
    const float sx = std::fabs(s.x), sy = std::fabs(s.y);
    WorldShape w{p.x + offset.x * s.x, p.y + offset.y * s.y, half.x * sx, half.y * sy};
    if (shape == Collider::Shape::Circle) w.hx = w.hy = half.x * std::max(sx, sy);
    return w;
}

bool circleTouchesBox(const WorldShape& c, const WorldShape& b) {
    const float nx = std::clamp(c.cx, b.cx - b.hx, b.cx + b.hx);
    const float ny = std::clamp(c.cy, b.cy - b.hy, b.cy + b.hy);
    const float dx = c.cx - nx, dy = c.cy - ny;
    return dx * dx + dy * dy <= c.hx * c.hx;
}
}  // namespace

Bounds Collider::bounds() const {
    const WorldShape w = worldShape(object(), shape_, half_, offset_);
    return {w.cx - w.hx, w.cy - w.hy, w.cx + w.hx, w.cy + w.hy};
}

bool Collider::contains(Vec2 point) const {
    const WorldShape w = worldShape(object(), shape_, half_, offset_);
    const float dx = point.x - w.cx, dy = point.y - w.cy;
    if (shape_ == Shape::Circle) return dx * dx + dy * dy <= w.hx * w.hx;
    return std::fabs(dx) <= w.hx && std::fabs(dy) <= w.hy;
}

bool Collider::overlaps(const Collider& other) const {
    const WorldShape a = worldShape(object(), shape_, half_, offset_);
    const WorldShape b = worldShape(other.object(), other.shape_, other.half_, other.offset_);
    if (shape_ == Shape::Circle && other.shape_ == Shape::Circle) {
        const float dx = a.cx - b.cx, dy = a.cy - b.cy, r = a.hx + b.hx;
        return dx * dx + dy * dy <= r * r;
    }
    if (shape_ == Shape::Circle) return circleTouchesBox(a, b);
    if (other.shape_ == Shape::Circle) return circleTouchesBox(b, a);
    return std::fabs(a.cx - b.cx) <= a.hx + b.hx && std::fabs(a.cy - b.cy) <= a.hy + b.hy;
}

}  // namespace skypop
