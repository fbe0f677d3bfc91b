#include "level/Spawner4Levels.hpp"

#include "level/LevelsUp.hpp"
#include "level/RunFlag.hpp"
#include "level/SpawnTick.hpp"
#include "menus/MenuManager.hpp"

namespace skypop {

void Spawner4Levels::bind(Binder<Spawner4Levels>& b) {
    b.field("gameState", &Spawner4Levels::gameState)
        .field("spawnspeed", &Spawner4Levels::spawnspeed)
        .field("ballon0", &Spawner4Levels::ballon0)
        .field("ballon1", &Spawner4Levels::ballon1)
        .field("ballon2", &Spawner4Levels::ballon2)
        .field("ballon3", &Spawner4Levels::ballon3)
        .field("ballon4", &Spawner4Levels::ballon4)
        .method("spawning", &Spawner4Levels::spawning);
}

// While play does not run (paused, the quit question, focus lost, an advert) the timer holds
// where it stands: balloons made then would stack up below the field and all come up at once
// when play resumed. Resuming brings the next one when it was due.
void Spawner4Levels::start() {
    invokeRepeating([this] { spawning(); }, 0, static_cast<double>(spawnspeed),
                    [this] { return playRuns(scene()); });
}

// Once the attempt is won or lost nothing more can be played, so no more balloons come: they
// would only pile up below the field for as long as the panel stays up.
void Spawner4Levels::spawning() {
    if (!gameState) return;
    if (const auto* menu = find<MenuManager>(); menu && menu->attemptIsOver()) return;
    if (!spawnTick(*this, {&ballon0, &ballon1, &ballon2, &ballon3, &ballon4})) return;
    if (auto* levels = find<LevelsUp>()) {
        levels->ballonCount = clampedAdd(levels->ballonCount, 1);
        levels->Levels();
    }
}

}  // namespace skypop
