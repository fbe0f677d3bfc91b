#pragma once
// The run flag: whether play runs in the scene. It is the level or endless spawner's
// `gameState`, which pausing, the quit question, a lost focus, an advert and the attempt's end
// clear; menus, pickups and walls ask it here without knowing the spawner.

#include "platform/Scene.hpp"

namespace skypop {

// Whether play runs: the scene's run flag is set. Without a flag nothing runs.
bool playRuns(const Scene& scene);

}  // namespace skypop
