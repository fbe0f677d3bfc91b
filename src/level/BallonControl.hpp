#pragma once
// A level balloon: it rises while play runs, counts a pop when tapped (and may drop pickups
// and power-ups), and pays 5 coins whenever it goes while the highest unlocked level is played.

#include <cstdint>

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
    // The four drop rolls at the pop's place.
    void bonus(float x, float y);
    void Bomb(float x, float y);
    void Thunder(float x, float y);
    void Rewarded(float x, float y);
    void dropRoll(const Ref<GameObject>& drop, std::int32_t from, std::int32_t to,
                  std::int32_t winning, float x, float y);
};

}  // namespace skypop
