#include "platform/Timers.hpp"

#include <algorithm>

#include "platform/GameObject.hpp"

namespace skypop {

namespace {
// Game time is a sum of frame durations; a tick due at exactly 3 s must not slip a frame
// because 180 sixtieths add up to a hair under 3.
constexpr double kTimeSlack = 1e-9;
}  // namespace

void Timers::add(Component& owner, std::function<void()> fn, double due, double interval) {
    timers_.push_back(
        std::make_unique<Timer>(Timer{&owner, std::move(fn), due, interval, nextSeq_++}));
}

void Timers::run(double now) {
    std::vector<Timer*> due;
    for (auto& t : timers_) {
        if (t->due <= now + kTimeSlack) due.push_back(t.get());
    }
    std::sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) {
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
    for (Timer* t : due) {
        if (t->owner->object().dying()) continue;
        // An interval of zero or less ticks once a frame rather than spinning.
        t->due = t->interval > 0 ? std::max(t->due + t->interval, now) : now;
        auto fn = t->fn;  // the callback may add timers, which moves the list
        fn();
    }
}

void Timers::removeIf(const std::function<bool(const Component&)>& gone) {
    std::erase_if(timers_, [&](const auto& t) { return gone(*t->owner); });
}

}  // namespace skypop
