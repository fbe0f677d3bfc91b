/*
 * Reads the scene's Spawner for whether play runs; none means no.
 */
#include "level/RunFlag.hpp"

#include "level/Spawner.hpp"

namespace skypop {

bool playRuns(const Scene& scene) {
    const Spawner* flag = scene.find<Spawner>();
    return flag && flag->gameState;
}

}  // namespace skypop
