/*
 * Turns calls bound by name into coin changes and power-up effects. Coins go through the SaveLoad
 * that find returns, and without one the call does nothing. A power-up's remaining count lives
 * only in its label's text, which fire reads and rewrites.
 */
#include "progress/GameManager.hpp"

#include <optional>

#include "progress/SaveLoad.hpp"

namespace skypop {

void GameManager::bind(Binder<GameManager>& b) {
    // Bound names differ by case alone in places: MilesCoin takes a fixed 5 coins, while milescoin
    // leaves the penalty to SaveLoad.
    b.field("txtScore", &GameManager::txtScore)
        .field("BombCount", &GameManager::BombCount)
        .field("ThunderCount", &GameManager::ThunderCount)
        .field("bomb", &GameManager::bomb)
        .field("thunder", &GameManager::thunder)
        .method("getcoin", &GameManager::getcoin)
        .method("bonus1", &GameManager::bonus1)
        .method("MilesCoin", &GameManager::MilesCoin)
        .method("milescoin", &GameManager::milescoin)
        .method("Bomb", &GameManager::Bomb)
        .method("Thunder", &GameManager::Thunder);
}

void GameManager::getcoin() {
    if (auto* wallet = find<SaveLoad>()) wallet->SaveCoin(5);
}

void GameManager::bonus1() {
    if (auto* wallet = find<SaveLoad>()) wallet->SaveCoin(25);
}

void GameManager::MilesCoin() {
    if (auto* wallet = find<SaveLoad>()) wallet->SaveCoin(-5);
}

void GameManager::milescoin() {
    if (auto* wallet = find<SaveLoad>()) wallet->Miles5Coin();
}

void GameManager::Bomb() {
    fire(BombCount, bomb);
}

void GameManager::Thunder() {
    fire(ThunderCount, thunder);
}

// A label that is not a number fires nothing; an unset template still uses one up.
void GameManager::fire(const Ref<Label>& count, const Ref<GameObject>& effect) {
    Label* label = count.get();
    if (!label) return;
    const std::optional<std::int32_t> left = parseDecimal(label->text);
    // A label reading "3" becomes "2" and fires; "0" or a negative number stays as it is.
    if (!left || *left <= 0) return;
    label->text = decimal(*left - 1);
    const Vec3 at = object().position();
    // The effect appears at this object's x and y, with z set to 0.
    instantiate(effect, {at.x, at.y, 0});
}

}  // namespace skypop
