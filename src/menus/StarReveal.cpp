/*
 * Drives a pop-in of three stars from one stored start time, shownAt_. Each update derives the
 * scales from the time since then, so skipped frames cause no drift, and hiding the panel clears
 * the time so the next showing replays from the start.
 */
#include "menus/StarReveal.hpp"

#include <algorithm>

#include "platform/ads/AdNetwork.hpp"

namespace skypop {

void StarReveal::bind(Binder<StarReveal>& b) {
    b.field("panel", &StarReveal::panel)
        .field("star1", &StarReveal::star1)
        .field("star2", &StarReveal::star2)
        .field("star3", &StarReveal::star3);
}

float StarReveal::scaleAt(int index, double seconds) {
    // Star 1 begins at 0.3 + 0.45 = 0.75 s and settles at 1.05 s; halfway, t is 0.5.
    const double t = (seconds - kFirstDelay - kBetween * index) / kGrow;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Out past full size and back: a star lands with a small bounce.
    constexpr double kOvershoot = 1.7;
    // u runs from -1 to 0, giving 0 and 1 at the ends and a peak near 1.1 at about t = 0.58.
    const double u = t - 1;
    return float(1 + (kOvershoot + 1) * u * u * u + kOvershoot * u * u);
}

void StarReveal::update() {
    const GameObject* victory = panel.get();
    if (!victory || !victory->activeInHierarchy()) {
        shownAt_.reset();
        return;
    }
    if (!shownAt_) {
        // The clock stays unset under an advert, so no part of the reveal is spent unseen.
        if (ads().onScreen()) return;
        shownAt_ = time();
    }
    const std::array<Layout*, 3> stars{star1.get(), star2.get(), star3.get()};
    const double shownFor = time() - *shownAt_;
    for (int i = 0; i < 3; ++i) {
        const float s = scaleAt(i, shownFor);
        if (Layout* star = stars[std::size_t(i)]) star->scale = {s, s, 1};
    }
    // Each star waits its turn unchanged.
    for (int i = 0; i < 3; ++i) {
        const double begins = kFirstDelay + kBetween * i;
        // Start times rise with i, so the first star still waiting has the earliest wake needed.
        if (shownFor < begins) {
            wakeAt(*shownAt_ + begins);
            break;
        }
    }
}

}  // namespace skypop
