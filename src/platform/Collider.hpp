#pragma once
// A 2D collider: a circle or an axis-aligned box around its object's position, scaled with
// the object. It receives taps and reports first touches to contact handlers. While its object
// is in the scene (not a template) its box in the world lives in the scene's World.

#include <cstdint>

#include "platform/Bind.hpp"
#include "platform/Vec.hpp"
#include "platform/World.hpp"

namespace skypop {

class Collider : public Behaviour<Collider> {
public:
    static constexpr const char* kClassName = "Collider";
    static void bind(Binder<Collider>& b);

    enum class Shape { Circle, Box };

    Collider() = default;
    // A copy keeps the shape; it joins its own scene's world when attached.
    Collider(const Collider& other);

    Collider& circle(float radius);
    Collider& box(float width, float height);
    Collider& offset(float x, float y);

    Shape shape() const { return shape_; }
    // A circle's x and y are its radius; both before the object's scale.
    Vec2 halfExtents() const { return half_; }
    Vec2 offsetFromObject() const { return offset_; }
    // The collider in the world as its object stands now.
    WorldBox worldBox() const;
    bool contains(Vec2 point) const;

private:
    void reshape();

    Shape shape_ = Shape::Circle;
    Vec2 half_{0.5f, 0.5f};  // circle: x is the radius
    Vec2 offset_;
};

// Whether two shapes meet, given their boxes in the world and whether each is a circle.
bool shapesTouch(const WorldBox& a, bool aCircle, const WorldBox& b, bool bCircle);
// Whether a shape, given so, holds a world point.
bool shapeContains(const WorldBox& w, bool circle, Vec2 point);

}  // namespace skypop
