#include "level/Spawner.hpp"

#include "level/RunFlag.hpp"
#include "level/SpawnTick.hpp"

namespace skypop {

void Spawner::bind(Binder<Spawner>& b) {
    b.field("gameState", &Spawner::gameState)
        .field("spawnspeed", &Spawner::spawnspeed)
        .field("ballon0", &Spawner::ballon0)
        .field("ballon1", &Spawner::ballon1)
        .field("ballon2", &Spawner::ballon2)
        .field("ballon3", &Spawner::ballon3)
        .field("ballon4", &Spawner::ballon4)
        .method("spawning", &Spawner::spawning);
}

// The rhythm follows play: a pause holds the timer where it stands, so resuming brings the
// next balloon when it was due, not a burst for the time away.
void Spawner::start() {
    invokeRepeating([this] { spawning(); }, 0, spawnspeed, [this] { return playRuns(scene()); });
}

void Spawner::spawning() {
    if (!gameState) return;
    spawnTick(*this, {&ballon0, &ballon1, &ballon2, &ballon3, &ballon4});
}

}  // namespace skypop
