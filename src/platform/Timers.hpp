#pragma once
// Repeating timers, due by game time. A timer belongs to its component and dies with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace skypop {

class Component;

class Timers {
public:
    // A timer whose interval is 0 or less ticks once a frame. One given `counts` is a clock that
    // runs only while `counts()` holds: in a frame that begins without it the timer neither
    // fires nor comes nearer its tick, so it carries on from where it stood.
    void add(Component& owner, std::function<void()> fn, double due, double interval,
             std::function<bool()> counts = {});
    // Fires every tick due by `now`, once for each interval that has passed, all in time order
    // (ties: the oldest timer first). Timers added while it fires wait for the next frame.
    void run(double now);
    // Not while run() is firing.
    void removeIf(const std::function<bool(const Component&)>& gone);
    void clear() { timers_.clear(); }
    // The game time of the next tick, among the timers whose clocks run now; nullopt when none
    // does. (A timer of no interval is due again at once.)
    std::optional<double> nextTick() const;
    std::size_t size() const { return timers_.size(); }

    // The most ticks one timer makes in a frame; past that it skips ahead to `now`, so a timer
    // of a tiny interval cannot hold a frame for ever.
    static constexpr int kMostTicksAFrame = 10000;

private:
    struct Timer {
        Component* owner;
        std::function<void()> fn;
        double due;
        double interval;
        std::uint64_t seq;
        std::function<bool()> counts;
        int ticksThisFrame = 0;
        bool held = false;  // this frame, by `counts`
    };
    static bool spent(const Timer& t);
    Timer* nextDue(double now, std::uint64_t olderThan) const;

    std::vector<std::unique_ptr<Timer>> timers_;
    std::uint64_t nextSeq_ = 0;
    std::optional<double> lastRun_;  // the game time of the last run, for what a held timer waits
};

}  // namespace skypop
