/*
 * Moves a pickup by stepping its velocity, then its height, on each frame of play, and asks to be
 * woken for the next.
 */
#include "pickups/Fall.hpp"

#include <algorithm>

#include "level/RunFlag.hpp"

namespace skypop {

void Fall::bind(Binder<Fall>& b) {
    b.field("velocity", &Fall::velocity)
        .field("gravity", &Fall::gravity)
        .field("maxFall", &Fall::maxFall);
}

void Fall::update() {
    if (!playRuns(scene())) return;
    const auto dt = static_cast<float>(engine().deltaTime());
    // Only the downward speed is capped. With the defaults the hop peaks after 0.5 s (1.5 / 3).
    velocity = std::max(velocity - gravity * dt, -maxFall);
    const Vec3 at = object().position();
    object().setPosition(at.x, at.y + velocity * dt);
    wakeAt(time() + dt);
}

}  // namespace skypop
