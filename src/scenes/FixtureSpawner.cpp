/*
 * Runs a repeating timer that copies the balloon template at a random x and a fixed height.
 */
#include "scenes/FixtureSpawner.hpp"

namespace skypop {

void FixtureSpawner::bind(Binder<FixtureSpawner>& b) {
    b.field("balloon", &FixtureSpawner::balloon)
        .field("firstDelay", &FixtureSpawner::firstDelay)
        .field("interval", &FixtureSpawner::interval)
        .field("spawnY", &FixtureSpawner::spawnY)
        .field("spawned", &FixtureSpawner::spawned);
}

void FixtureSpawner::start() {
    invokeRepeating([this] { spawn(); }, firstDelay, interval);
}

void FixtureSpawner::spawn() {
    // A failed copy leaves the count unchanged, so spawned counts balloons made, not timer calls.
    if (!instantiate(balloon, {random().range(-10.0f, 10.0f), spawnY, 0})) return;
    spawned = clampedAdd(spawned, 1);
}

}  // namespace skypop
