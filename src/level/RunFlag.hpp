#pragma once
// The run flag: whether play runs in the scene. It is the level or endless spawner's
// `gameState`, which pausing, the quit question, a lost focus, an advert and the attempt's end
// clear; menus, pickups and walls ask it here without knowing the spawner.

#include "level/Spawner.hpp"
#include "platform/Scene.hpp"

namespace skypop {

// Whether play runs: the scene's run flag is set. Without a flag nothing runs.
inline bool playRuns(const Scene& scene) {
    const Spawner* flag = scene.find<Spawner>();
    return flag && flag->gameState;
}
// The same, asked by one of the scene's components, whose lookup takes the shorter way:
// every balloon asks at every frame.
inline bool playRuns(const Component& asking) {
    const Spawner* flag = asking.find<Spawner>();
    return flag && flag->gameState;
}

}  // namespace skypop
