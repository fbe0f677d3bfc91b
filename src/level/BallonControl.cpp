#include "level/BallonControl.hpp"

#include "level/Balloons.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "platform/PrefStore.hpp"
#include "progress/GameManager.hpp"
#include "progress/Keys.hpp"

namespace skypop {

void BallonControl::bind(Binder<BallonControl>& b) {
    b.field("speed", &BallonControl::speed)
        .field("bonus1", &BallonControl::bonus1)
        .field("bomb", &BallonControl::bomb)
        .field("thunder", &BallonControl::thunder)
        .field("rewarded", &BallonControl::rewarded);
}

void BallonControl::update() {
    rise(*this, speed);
}

void BallonControl::onTap() {
    if (!poppable(*this)) return;
    countPop();
    finishPop(*this, {bonus1, bomb, thunder, rewarded});
}

// Only the pop that brings the count exactly to the pops needed asks for an evaluation.
void BallonControl::countPop() {
    FinishWall* wall = find<FinishWall>();
    if (!wall) return;
    wall->clickCount = clampedAdd(wall->clickCount, 1);
    LevelsUp* levels = find<LevelsUp>();
    if (levels && wall->clickCount == levels->sabit) levels->Levels();
}

// Every way of going pays alike: a pop, either wall, a power-up, or leaving the scene.
void BallonControl::onDestroy() {
    if (prefs().getInt(keys::kCurrentLevel) != prefs().getInt(keys::kMaxLevel)) return;
    if (auto* manager = find<GameManager>()) manager->getcoin();
}

}  // namespace skypop
