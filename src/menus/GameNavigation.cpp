/*
 * Keeps the next and previous buttons in step with the stored progress and carries out their
 * clicks. The store holds the current level: each update shows or hides the buttons from it, and a
 * click tests it again, writes the new level and reloads the scene.
 */
#include "menus/GameNavigation.hpp"

#include "platform/PrefStore.hpp"
#include "progress/Keys.hpp"

namespace skypop {

namespace {
constexpr std::int32_t kLastLevel = 63;

void show(const Ref<GameObject>& button, bool shown) {
    if (GameObject* o = button.get()) o->setActive(shown);
}
}  // namespace

void GameNavigation::bind(Binder<GameNavigation>& b) {
    b.field("NextVictory", &GameNavigation::NextVictory)
        .field("NextGameOver", &GameNavigation::NextGameOver)
        .field("PreviousVictory", &GameNavigation::PreviousVictory)
        .field("PreviousGameOver", &GameNavigation::PreviousGameOver)
        .method("NextLevel", &GameNavigation::NextLevel)
        .method("PreLevel", &GameNavigation::PreLevel)
        .method("ReturnGame", &GameNavigation::ReturnGame);
}

void GameNavigation::start() {
    showTheWays();
}

// A win unlocks the next level in the middle of the scene, so the buttons follow the store.
void GameNavigation::update() {
    showTheWays();
}

void GameNavigation::showTheWays() {
    const bool next = nextLevel() != 0;
    const bool previous = hasPrevious();
    show(NextVictory, next);
    show(NextGameOver, next);
    show(PreviousVictory, previous);
    show(PreviousGameOver, previous);
}

std::int32_t GameNavigation::nextLevel() const {
    const std::int32_t current = prefs().getInt(keys::kCurrentLevel);
    // LevelsUp can store 64 after a win at level 63, so this test ends the list at 63 whatever the
    // highest unlocked level says.
    if (current < 1 || current >= kLastLevel) return 0;
    // On level 5 with 5 the highest, 6 <= 5 fails and the result is 0; once 6 is unlocked the
    // result is 6.
    return current + 1 <= keys::highestUnlocked(prefs()) ? current + 1 : 0;
}

bool GameNavigation::hasPrevious() const {
    return prefs().getInt(keys::kCurrentLevel) >= 2;
}

void GameNavigation::NextLevel() {
    const std::int32_t next = nextLevel();
    if (next == 0) return;
    prefs().setInt(keys::kCurrentLevel, next);
    ReturnGame();
}

void GameNavigation::PreLevel() {
    if (!hasPrevious()) return;
    // The level is stored before the reload because LevelsUp reads it when it starts.
    prefs().setInt(keys::kCurrentLevel, prefs().getInt(keys::kCurrentLevel) - 1);
    ReturnGame();
}

void GameNavigation::ReturnGame() {
    loadScene(scene().buildIndex());
}

}  // namespace skypop
