#include "menus/LevelGoal.hpp"

#include "level/LevelsUp.hpp"
#include "level/RunFlag.hpp"
#include "menus/MenuManager.hpp"
#include "platform/PrefStore.hpp"
#include "progress/Keys.hpp"

namespace skypop {

void LevelGoal::bind(Binder<LevelGoal>& b) {
    b.field("text", &LevelGoal::text);
}

// As many escapes as pops needed lose the attempt.
void LevelGoal::start() {
    Label* line = text.get();
    if (!line) return;
    const auto row = levelRow(prefs().getInt(keys::kCurrentLevel));
    line->text = row ? "Pop " + decimal(row->popsNeeded) + " balloons before " +
                           decimal(row->popsNeeded) + " get away"
                     : "";
    told_ = line->text.empty();
    line->drawn = !told_ && playRuns(scene());
}

void LevelGoal::update() {
    Label* line = text.get();
    if (!line || told_) return;
    const MenuManager* menu = find<MenuManager>();
    const bool runs = playRuns(scene());
    if (runs) shownFor_ += engine().deltaTime();
    told_ = shownFor_ >= kSeconds || (menu && menu->attemptIsOver());
    line->drawn = runs && !told_;
    // Its time counts only while play runs, and play resumes only at a press.
    if (line->drawn) wakeAt(time() + (kSeconds - shownFor_));
}

}  // namespace skypop
