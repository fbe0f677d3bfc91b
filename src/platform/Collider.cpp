#include "platform/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.hpp"

namespace skypop {

void Collider::bind(Binder<Collider>& b) {
    b.engineClass().onEnter([](World& world, Collider& c) { world.addCollider(c); });
}

Collider::Collider(const Collider& other)
    : Behaviour<Collider>(other),
      shape_(other.shape_),
      half_(other.half_),
      offset_(other.offset_) {}

Collider& Collider::circle(float radius) {
    shape_ = Shape::Circle;
    half_ = {radius, radius};
    reshape();
    return *this;
}

Collider& Collider::box(float width, float height) {
    shape_ = Shape::Box;
    half_ = {width / 2, height / 2};
    reshape();
    return *this;
}

Collider& Collider::offset(float x, float y) {
    offset_ = {x, y};
    reshape();
    return *this;
}

void Collider::reshape() {
    object().world().reshape(*this);
}

WorldBox Collider::worldBox() const {
    const World& world = object().world();
    if (const std::uint32_t index = world.indexOf(*this); index != World::kNone) {
        return world.boxes()[index];
    }
    const Vec3 p = object().position();
    const Vec3 s = object().scale();
    const float sx = std::fabs(s.x), sy = std::fabs(s.y);
    WorldBox b{p.x + offset_.x * s.x, p.y + offset_.y * s.y, half_.x * sx, half_.y * sy};
    if (shape_ == Shape::Circle) b.hx = b.hy = half_.x * std::max(sx, sy);
    return b;
}

namespace {
bool circleTouchesBox(const WorldBox& c, const WorldBox& b) {
    const float nx = std::clamp(c.cx, b.cx - b.hx, b.cx + b.hx);
    const float ny = std::clamp(c.cy, b.cy - b.hy, b.cy + b.hy);
    const float dx = c.cx - nx, dy = c.cy - ny;
    return dx * dx + dy * dy <= c.hx * c.hx;
}
}  // namespace

bool Collider::contains(Vec2 point) const {
    return shapeContains(worldBox(), shape_ == Shape::Circle, point);
}

bool shapeContains(const WorldBox& w, bool circle, Vec2 point) {
    const float dx = point.x - w.cx, dy = point.y - w.cy;
    if (circle) return dx * dx + dy * dy <= w.hx * w.hx;
    return std::fabs(dx) <= w.hx && std::fabs(dy) <= w.hy;
}

bool shapesTouch(const WorldBox& a, bool aCircle, const WorldBox& b, bool bCircle) {
    if (aCircle && bCircle) {
        const float dx = a.cx - b.cx, dy = a.cy - b.cy, r = a.hx + b.hx;
        return dx * dx + dy * dy <= r * r;
    }
    if (aCircle) return circleTouchesBox(a, b);
    if (bCircle) return circleTouchesBox(b, a);
    return std::fabs(a.cx - b.cx) <= a.hx + b.hx && std::fabs(a.cy - b.cy) <= a.hy + b.hy;
}

}  // namespace skypop
