#include "level/AttemptProgress.hpp"

#include <algorithm>

#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"

namespace skypop {

void AttemptProgress::bind(Binder<AttemptProgress>& b) {
    b.field("text", &AttemptProgress::text);
}

void AttemptProgress::update() {
    Label* label = text.get();
    const FinishWall* wall = find<FinishWall>();
    const LevelsUp* levels = find<LevelsUp>();
    if (!label || !wall || !levels) return;
    // No level row (a level outside the table) needs nothing: there is nothing to show.
    if (levels->sabit <= 0) {
        label->text.clear();
        return;
    }
    // As many escapes as pops needed lose the attempt: none left is the defeat.
    const std::int32_t left = std::max(levels->sabit - wall->count, 0);
    label->text = "Pops " + decimal(wall->clickCount) + "/" + decimal(levels->sabit) +
                  "   Escapes left " + decimal(left);
}

}  // namespace skypop
