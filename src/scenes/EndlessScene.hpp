#pragma once
// The "Endless-Scene" scene: one endless run, balloons rising without end, against the clock
// and the stored best time.

#include "platform/Scene.hpp"

namespace skypop {

void buildEndlessScene(Scene& scene);

}  // namespace skypop
