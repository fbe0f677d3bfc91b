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

}  // namespace skypop
