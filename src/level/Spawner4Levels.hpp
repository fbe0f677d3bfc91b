#pragma once
// A level spawner: makes the level balloons and has the level table evaluated after each.
// Its own `gameState` is its switch, not the run flag; the run flag holds its timer while play
// does not run, and once the attempt is won or lost it makes no more balloons.

#include <cstdint>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class Spawner4Levels : public Behaviour<Spawner4Levels> {
public:
    static constexpr const char* kClassName = "Spawner4Levels";
    static void bind(Binder<Spawner4Levels>& b);

    bool gameState = true;
    std::int32_t spawnspeed = 2;  // whole seconds between ticks, read once at start
    Ref<GameObject> ballon0;
    Ref<GameObject> ballon1;
    Ref<GameObject> ballon2;
    Ref<GameObject> ballon3;
    Ref<GameObject> ballon4;

    void start() override;
    void spawning();
};

}  // namespace skypop
