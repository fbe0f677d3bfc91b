#pragma once
// Fixture scenes: the small scenes the driver's tests play.

#include "platform/Scene.hpp"

namespace skypop {

// A menu panel with a title, a press counter label, and buttons bound to FixtureMenu.
void buildMenuFixture(Scene& scene);
// Balloons tagged "Enemy" rising from a timed spawner to a counting top wall, a count label
// and a pause button over a hidden pause panel.
void buildPlayFixture(Scene& scene);
// Enrolls the fixture component classes, so scripts can name them before a scene holds one.
void enrollFixtureClasses();

}  // namespace skypop
