/*
 * Sets a game-time deadline in start, sleeps until it in update, then clears the balloons and
 * removes its own object.
 */
#include "pickups/PowerUpClear.hpp"

#include "level/Tags.hpp"

namespace skypop {

namespace {
constexpr double kFuse = 1;  // seconds from the effect's start to the clearing
}

void SpecialDestroy::bind(Binder<SpecialDestroy>& b) {
    b.field("bekle", &SpecialDestroy::bekle);
}

void SpecialDestroy::start() {
    bekle = static_cast<float>(time() + kFuse);
}

void SpecialDestroy::update() {
    // An early update only renews the wake, so nothing is cleared before the deadline.
    if (time() < bekle) {
        wakeAt(bekle);
        return;
    }
    for (GameObject* balloon : scene().findWithTag(tags::kBalloon)) {
        postEvent(EventKind::Cleared, *balloon);
        destroy(*balloon);
    }
    destroy(object());
}

}  // namespace skypop
