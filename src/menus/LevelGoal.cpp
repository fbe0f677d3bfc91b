#include "menus/LevelGoal.hpp"

#include "level/LevelsUp.hpp"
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
    line->drawn = !line->text.empty();
    shownAt_ = time();
}

void LevelGoal::update() {
    Label* line = text.get();
    if (!line || !line->drawn) return;
    const MenuManager* menu = find<MenuManager>();
    if (time() - shownAt_ >= kSeconds || (menu && menu->attemptIsOver())) line->drawn = false;
}

}  // namespace skypop
