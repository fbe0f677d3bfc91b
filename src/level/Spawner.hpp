#pragma once
// The run flag of a play scene, `gameState`: while it is false balloons stand still and
// ignore taps. The in-game menu toggles it. A Spawner with templates also makes balloons,
// only while the flag is set, its rhythm held while it is not (the endless scene's does; the
// level scene's has none).

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class Spawner : public Behaviour<Spawner> {
public:
    static constexpr const char* kClassName = "Spawner";
    static void bind(Binder<Spawner>& b);

    bool gameState = true;
    float spawnspeed = 2;  // seconds between ticks, read once at start
    Ref<GameObject> ballon0;
    Ref<GameObject> ballon1;
    Ref<GameObject> ballon2;
    Ref<GameObject> ballon3;
    Ref<GameObject> ballon4;

    void start() override;
    void spawning();
};

}  // namespace skypop
