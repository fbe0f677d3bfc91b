/*
 * Moves an endless balloon each update and settles its tap: the pop is checked, paid if marked,
 * then finished with the balloon's four drops.
 */
#include "endless/BallonControl4Endless.hpp"

#include "level/Balloons.hpp"
#include "progress/GameManager.hpp"

namespace skypop {

void BallonControl4Endless::bind(Binder<BallonControl4Endless>& b) {
    b.field("speed", &BallonControl4Endless::speed)
        .field("bonus1", &BallonControl4Endless::bonus1)
        .field("bomb", &BallonControl4Endless::bomb)
        .field("thunder", &BallonControl4Endless::thunder)
        .field("rewarded", &BallonControl4Endless::rewarded)
        .field("Earncoin", &BallonControl4Endless::Earncoin);
}

void BallonControl4Endless::update() {
    rise(*this, speed);
}

void BallonControl4Endless::onTap() {
    if (!poppable(*this)) return;
    // The endless wall sets this mark from its own update; without a GameManager the pop still
    // finishes, unpaid.
    if (Earncoin) {
        if (auto* manager = find<GameManager>()) manager->getcoin();
    }
    finishPop(*this, {bonus1, bomb, thunder, rewarded});
}

}  // namespace skypop
