#include "level/AttemptProgress.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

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
    // As many escapes as pops needed lose the attempt: none left is the defeat. Counts set from
    // outside may be anything, so the difference is taken wide and shown within 32 bits.
    const std::int64_t left = std::clamp<std::int64_t>(std::int64_t{levels->sabit} - wall->count, 0,
                                                       std::numeric_limits<std::int32_t>::max());
    label->text = "Pops " + decimal(wall->clickCount) + "/" + decimal(levels->sabit) +
                  "   Escapes left " + decimal(left);
}

}  // namespace skypop
