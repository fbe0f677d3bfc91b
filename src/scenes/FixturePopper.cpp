/*
 * Raises a balloon each frame and, on a tap, adds to the wall's popped count and destroys the
 * balloon.
 */
#include "scenes/FixturePopper.hpp"

#include "scenes/FixtureWall.hpp"

namespace skypop {

void FixturePopper::bind(Binder<FixturePopper>& b) {
    b.field("speed", &FixturePopper::speed);
}

void FixturePopper::update() {
    const FixtureWall* wall = find<FixtureWall>();
    // Only a wall that is not running stops the balloon; with no wall it still rises.
    if (wall && !wall->running) return;
    const Vec3 p = object().position();
    object().setPosition(p.x, p.y + speed * static_cast<float>(engine().deltaTime()));
}

void FixturePopper::onTap() {
    FixtureWall* wall = find<FixtureWall>();
    if (wall && !wall->running) return;
    if (wall) wall->popped = clampedAdd(wall->popped, 1);
    destroy(object());
}

}  // namespace skypop
