#pragma once
// What the balloons of both modes share: the rise while play runs, the end of a pop (its
// sound, the four drop rolls and the balloon's destruction), and what the walls take.

#include "platform/Platform.hpp"

namespace skypop {

// The drops a popped balloon may leave, as its template names them.
struct BalloonDrops {
    const Ref<GameObject>& bonus1;    // coin pickup
    const Ref<GameObject>& bomb;      // bomb effect
    const Ref<GameObject>& thunder;   // thunder effect
    const Ref<GameObject>& rewarded;  // credit pickup
};

// One frame's rise while play runs: `speed` world units up, and the depth becomes 0.
void rise(Component& balloon, float speed);
// A tap pops only a balloon tagged "Enemy", and only while play runs.
bool poppable(const Component& balloon);
// The pop sound, then the four drop rolls at the balloon's place, each drawn on its own, in
// the order coin, bomb, thunder, credit; the front ends hear of the pop, and the balloon goes
// at the end of the frame.
void finishPop(Component& balloon, const BalloonDrops& drops);

// The walls take balloons and coin pickups; anything else passes.
bool wallsTake(const GameObject& other);
// A top wall's share of an escape: the loss sound, the front ends hear of the escape, and the
// object goes at the end of the frame. False, and nothing happens, for an object the walls do not
// take.
bool takeEscape(Component& wall, GameObject& other);

}  // namespace skypop
