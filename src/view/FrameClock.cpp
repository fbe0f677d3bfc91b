#include "view/FrameClock.hpp"

#include <algorithm>

namespace skypop {

int FrameClock::elapse(double seconds) {
    owed_ += std::clamp(seconds, 0.0, kMaxElapsed);
    int frames = 0;
    while (owed_ >= step_ && frames < kMaxCatchUp) {
        owed_ -= step_;
        ++frames;
    }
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

}  // namespace skypop
