#pragma once
// A level balloon: it rises while play runs, counts a pop when tapped (and may drop pickups
// and power-ups), and pays 5 coins whenever it goes while the highest unlocked level is played.

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"

namespace skypop {

class BallonControl : public Behaviour<BallonControl> {
public:
    static constexpr const char* kClassName = "BallonControl";
    static void bind(Binder<BallonControl>& b);

    float speed = 0.05f;       // world units per frame, not per second
    Ref<GameObject> bonus1;    // coin pickup
    Ref<GameObject> bomb;      // bomb effect
    Ref<GameObject> thunder;   // thunder effect
    Ref<GameObject> rewarded;  // credit pickup

    void update() override;
    void onTap() override;
    void onDestroy() override;

private:
    void countPop();
};

}  // namespace skypop
