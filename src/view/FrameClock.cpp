/*
 * Banks clamped real time in owed_ and pays it out in whole steps, carrying the remainder to the
 * next call.
 */
#include "view/FrameClock.hpp"

#include <algorithm>
#include <cmath>

namespace skypop {

int FrameClock::elapse(double seconds) {
    owed_ += std::clamp(seconds, 0.0, kMaxElapsed);
    int frames = 0;
    while (owed_ >= step_ && frames < kMaxCatchUp) {
        owed_ -= step_;
        ++frames;
    }
    // Backlog beyond one step is dropped, so lag cannot pile up.
    if (frames == kMaxCatchUp) owed_ = std::min(owed_, step_);
    return frames;
}

int FrameClock::rested(double seconds) {
    owed_ += std::clamp(seconds, 0.0, kMaxRest);
    int frames = 0;
    while (owed_ >= step_) {
        owed_ -= step_;
        ++frames;
    }
    return frames;
}

double FrameClock::restSpan(double seconds) const {
    // Without the 1e-9, a quotient rounded just above 3 would become 4 frames.
    const double frames = std::max(1.0, std::ceil(seconds / step_ - 1e-9));
    return std::min(frames * step_ + 0.001, kMaxRest);
}

}  // namespace skypop
