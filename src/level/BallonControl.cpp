#include "level/BallonControl.hpp"

#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/Spawner.hpp"
#include "menus/Sounds.hpp"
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
    if (!playRuns(scene())) return;
    const Vec3 at = object().position();
    object().setPosition(at.x, at.y + speed);
}

void BallonControl::onTap() {
    if (object().tag() != "Enemy" || !playRuns(scene())) return;
    countPop();
    if (auto* sounds = find<Sounds>()) sounds->BalloonClick();
    const Vec3 at = object().position();
    bonus(at.x, at.y);
    Bomb(at.x, at.y);
    Thunder(at.x, at.y);
    Rewarded(at.x, at.y);
    postEvent(EventKind::Popped, object());
    destroy(object());
}

// Only the pop that brings the count exactly to the pops needed asks for an evaluation.
void BallonControl::countPop() {
    FinishWall* wall = find<FinishWall>();
    if (!wall) return;
    wall->clickCount = clampedAdd(wall->clickCount, 1);
    LevelsUp* levels = find<LevelsUp>();
    if (levels && wall->clickCount == levels->sabit) levels->Levels();
}

void BallonControl::bonus(float x, float y) {
    dropRoll(bonus1, 1, 20, 8, x, y);
}
void BallonControl::Bomb(float x, float y) {
    dropRoll(bomb, 1, 15, 11, x, y);
}
void BallonControl::Thunder(float x, float y) {
    dropRoll(thunder, 1, 15, 9, x, y);
}
void BallonControl::Rewarded(float x, float y) {
    dropRoll(rewarded, 2, 10, 7, x, y);
}

void BallonControl::dropRoll(const Ref<GameObject>& drop, std::int32_t from, std::int32_t to,
                             std::int32_t winning, float x, float y) {
    if (random().range(from, to) == winning) instantiate(drop, {x, y, 0});
}

// Every way of going pays alike: a pop, either wall, a power-up, or leaving the scene.
void BallonControl::onDestroy() {
    if (prefs().getInt(keys::kCurrentLevel) != prefs().getInt(keys::kMaxLevel)) return;
    if (auto* manager = find<GameManager>()) manager->getcoin();
}

}  // namespace skypop
