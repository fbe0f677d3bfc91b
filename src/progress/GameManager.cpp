#include "progress/GameManager.hpp"

#include "progress/SaveLoad.hpp"

namespace skypop {

void GameManager::bind(Binder<GameManager>& b) {
    b.field("txtScore", &GameManager::txtScore)
        .field("BombCount", &GameManager::BombCount)
        .field("ThunderCount", &GameManager::ThunderCount)
        .field("bomb", &GameManager::bomb)
        .field("thunder", &GameManager::thunder)
        .method("getcoin", &GameManager::getcoin)
        .method("bonus1", &GameManager::bonus1)
        .method("MilesCoin", &GameManager::MilesCoin)
        .method("milescoin", &GameManager::milescoin);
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

}  // namespace skypop
