#pragma once
// The fixed-step loop's account of real time, shared by every front end: real time passes,
// and the game is owed as many fixed frames as fit in it. The simulation so runs at the same
// speed at any display rate.

namespace skypop {

class FrameClock {
public:
    // Frames run at once at most when the game falls behind (a stall, a slow machine); beyond
    // that the game slows down instead of spiralling.
    static constexpr int kMaxCatchUp = 5;
    // A stall longer than this (a debugger, a suspended laptop, a hidden tab) is not caught up.
    static constexpr double kMaxElapsed = 0.25;

    explicit FrameClock(double step) : step_(step) {}

    // `seconds` of real time have passed: the number of fixed frames to run now.
    int elapse(double seconds);
    // The same after a rest the front end chose (it slept while its screen stood still): every
    // frame owed runs now, up to kMaxRest's worth, so the game keeps its pace meanwhile.
    static constexpr double kMaxRest = 30.0;
    int rested(double seconds);
    // How long a front end whose screen stands still sleeps when the game waits `seconds` on
    // time alone (Engine::restFor): whole frames, one at least, and a hair over, so that
    // rested() owes them all on waking; kMaxRest at the most.
    double restSpan(double seconds) const;
    // Real time, in seconds, from the last elapse() until the next fixed frame is owed: what a
    // front end may sleep when it has nothing to draw.
    double untilDue() const { return step_ > owed_ ? step_ - owed_ : 0; }

private:
    double step_;
    double owed_ = 0;
};

}  // namespace skypop
