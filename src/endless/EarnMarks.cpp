/*
 * Keeps a pool of coins and, at each update, hands them out afresh to the marked balloons in the
 * order found, so no coin belongs to a particular balloon.
 */
#include "endless/EarnMarks.hpp"

#include "endless/BallonControl4Endless.hpp"
#include "level/Tags.hpp"

namespace skypop {

namespace {
// A little above the balloon's middle, on its widest part.
constexpr float kRaise = 0.15f;
}  // namespace

void EarnMarks::bind(Binder<EarnMarks>& b) {
    b.field("mark", &EarnMarks::mark);
}

void EarnMarks::update() {
    std::size_t used = 0;
    for (GameObject* balloon : scene().findWithTag(tags::kBalloon)) {
        const BallonControl4Endless* control = balloon->get<BallonControl4Endless>();
        if (!control || !control->Earncoin) continue;
        Vec3 at = balloon->position();
        at.y += kRaise;
        if (used == shown_.size()) {
            GameObject* made = instantiate(mark, at);
            // Nothing is left to hide on this return: a coin is made only when all the existing
            // ones are used.
            if (!made) return;
            shown_.push_back(made);
        }
        if (GameObject* coin = shown_[used].get()) coin->setActive(true).setPosition(at);
        ++used;
    }
    // With three coins and one marked balloon, slots 1 and 2 are switched off.
    for (std::size_t i = used; i < shown_.size(); ++i) {
        if (GameObject* coin = shown_[i].get()) coin->setActive(false);
    }
}

}  // namespace skypop
