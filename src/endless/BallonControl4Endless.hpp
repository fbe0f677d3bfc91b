#pragma once
// An endless balloon: it rises while play runs and pops when tapped, dropping what its rolls
// say. A pop counts nothing; it pays 5 coins only when the endless wall has given the balloon
// the earn mark, and the balloon pays nothing when it goes any other way.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class BallonControl4Endless : public Behaviour<BallonControl4Endless> {
public:
    static constexpr const char* kClassName = "BallonControl4Endless";
    static void bind(Binder<BallonControl4Endless>& b);

    float speed = 0.05f;       // world units per frame, not per second
    Ref<GameObject> bonus1;    // coin pickup
    Ref<GameObject> bomb;      // bomb effect
    Ref<GameObject> thunder;   // thunder effect
    Ref<GameObject> rewarded;  // credit pickup
    bool Earncoin = false;     // the earn mark: set by the endless wall, never cleared

    void update() override;
    void onTap() override;
};

}  // namespace skypop
