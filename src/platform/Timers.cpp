#include "platform/Timers.hpp"

#include <algorithm>

#include "platform/GameObject.hpp"

namespace skypop {

namespace {
// Game time is a product of frames and frame duration; a tick due at exactly 3 s must not slip
// a frame because 180 sixtieths come to a hair under 3.
constexpr double kTimeSlack = 1e-9;
}  // namespace

void Timers::add(Component& owner, std::function<void()> fn, double due, double interval,
                 std::function<bool()> counts) {
    timers_.push_back(std::make_unique<Timer>(
        Timer{&owner, std::move(fn), due, interval, nextSeq_++, std::move(counts)}));
}

// A timer of no interval ticks once a frame; any other at most kMostTicksAFrame times.
bool Timers::spent(const Timer& t) {
    return t.ticksThisFrame >= (t.interval > 0 ? kMostTicksAFrame : 1);
}

// The earliest tick due by `now` among the timers that existed when the frame's run began.
Timers::Timer* Timers::nextDue(double now, std::uint64_t olderThan) const {
    Timer* next = nullptr;
    for (const auto& t : timers_) {
        if (t->seq >= olderThan || t->held || t->due > now + kTimeSlack || spent(*t)) continue;
        if (t->owner->object().dying()) continue;
        if (!next || t->due < next->due || (t->due == next->due && t->seq < next->seq)) {
            next = t.get();
        }
    }
    return next;
}

void Timers::run(double now) {
    const std::uint64_t olderThan = nextSeq_;
    const double waited = lastRun_ ? now - *lastRun_ : 0;
    lastRun_ = now;
    for (auto& t : timers_) {
        t->ticksThisFrame = 0;
        t->held = t->counts && !t->counts();
        if (t->held) t->due += waited;
    }
    while (Timer* t = nextDue(now, olderThan)) {
        ++t->ticksThisFrame;
        t->due = t->interval > 0 ? t->due + t->interval : now;
        auto fn = t->fn;  // the callback may add timers, which moves the list
        fn();
    }
    // One that used up its ticks skips what it owes rather than carrying it into every frame.
    for (auto& t : timers_) {
        if (t->interval > 0 && spent(*t) && t->due <= now) t->due = now + t->interval;
    }
}

std::optional<double> Timers::nextTick() const {
    std::optional<double> next;
    for (const auto& t : timers_) {
        if (t->owner->object().dying() || (t->counts && !t->counts())) continue;
        if (!next || t->due < *next) next = t->due;
    }
    return next;
}

void Timers::removeIf(const std::function<bool(const Component&)>& gone) {
    std::erase_if(timers_, [&](const auto& t) { return gone(*t->owner); });
}

}  // namespace skypop
