#include "level/FinishWall.hpp"

#include "level/Balloons.hpp"
#include "level/LevelsUp.hpp"
#include "level/RunFlag.hpp"
#include "menus/MenuManager.hpp"
#include "platform/PrefStore.hpp"
#include "progress/GameManager.hpp"
#include "progress/Keys.hpp"

namespace skypop {

namespace {
void activate(const Ref<GameObject>& target) {
    if (GameObject* o = target.get()) o->setActive(true);
}
}  // namespace

void FinishWall::bind(Binder<FinishWall>& b) {
    b.field("count", &FinishWall::count)
        .field("Pnlgameover", &FinishWall::Pnlgameover)
        .field("Pnlvictorius", &FinishWall::Pnlvictorius)
        .field("clickCount", &FinishWall::clickCount)
        .field("Spawner2", &FinishWall::Spawner2)
        .field("Spawner3", &FinishWall::Spawner3)
        .method("Victorius", &FinishWall::Victorius)
        .method("spwner2", &FinishWall::spwner2)
        .method("spwner3", &FinishWall::spwner3)
        .method("clickplus", &FinishWall::clickplus);
}

void FinishWall::onContact(GameObject& other) {
    if (!takeEscape(*this, other)) return;
    count = clampedAdd(count, 1);
    // Only the highest unlocked level, not yet won, costs coins.
    if (prefs().getInt(keys::kCurrentLevel) == prefs().getInt(keys::kMaxLevel)) {
        if (auto* manager = find<GameManager>()) manager->milescoin();
    }
    // An equality: only the escape that reaches the pops needed loses the attempt.
    if (const LevelsUp* levels = find<LevelsUp>(); levels && levels->sabit == count) {
        declareDefeat();
    }
}

void FinishWall::declareDefeat() {
    endAttempt();
    activate(Pnlgameover);
}

void FinishWall::Victorius() {
    endAttempt();
    activate(Pnlvictorius);
}

// An outcome stops play and keeps it stopped: the pause is toggled only when play runs (a
// toggle from a paused game would set the balloons rising behind the panel), and the menu
// then refuses to resume.
void FinishWall::endAttempt() {
    MenuManager* menu = find<MenuManager>();
    if (!menu) return;
    if (playRuns(scene())) menu->Pause();
    menu->gameover();
}

void FinishWall::spwner2() {
    activate(Spawner2);
}

void FinishWall::spwner3() {
    activate(Spawner3);
}

void FinishWall::clickplus() {
    clickCount = clampedAdd(clickCount, 1);
}

}  // namespace skypop
