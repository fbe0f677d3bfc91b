#pragma once
// A 2D collider: a circle or an axis-aligned box around its object's position, scaled with
// the object. It receives taps and reports first touches to contact handlers.

#include <algorithm>
#include <cmath>

#include "platform/Bind.hpp"
#include "platform/GameObject.hpp"
#include "platform/Vec.hpp"

namespace skypop {

struct Bounds {
    float minX, minY, maxX, maxY;
    bool overlaps(const Bounds& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
};

class Collider : public Behaviour<Collider> {
public:
    static constexpr const char* kClassName = "Collider";
    static void bind(Binder<Collider>& b);

    enum class Shape { Circle, Box };

    Collider& circle(float radius);
    Collider& box(float width, float height);
    Collider& offset(float x, float y);

    // Inline: the contact pass asks this of every collider every frame.
    Bounds bounds() const {
        const Extent e = extent();
        return {e.cx - e.hx, e.cy - e.hy, e.cx + e.hx, e.cy + e.hy};
    }
    bool contains(Vec2 point) const;
    bool overlaps(const Collider& other) const;

    std::uint32_t serial() const { return serial_; }

private:
    friend class Contacts;
    struct Extent {
        float cx, cy, hx, hy;  // centre and half extents in the world (a circle: hx = radius)
    };
    Extent extent() const {
        const GameObject& o = object();
        const Vec3 p = o.position();
        const Vec3 s = o.scale();
        const float sx = std::fabs(s.x), sy = std::fabs(s.y);
        Extent e{p.x + offset_.x * s.x, p.y + offset_.y * s.y, half_.x * sx, half_.y * sy};
        if (shape_ == Shape::Circle) e.hx = e.hy = half_.x * std::max(sx, sy);
        return e;
    }

    Shape shape_ = Shape::Circle;
    Vec2 half_{0.5f, 0.5f};  // circle: x is the radius
    Vec2 offset_;
    std::uint32_t serial_ = 0;
};

}  // namespace skypop
