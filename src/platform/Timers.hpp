#pragma once
// Repeating timers, due by game time. A timer belongs to its component and dies with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace skypop {

class Component;

class Timers {
public:
    void add(Component& owner, std::function<void()> fn, double due, double interval);
    // Fires, once each, every timer due at `now`, earliest due first (ties: oldest timer).
    void run(double now);
    // Not while run() is firing.
    void removeIf(const std::function<bool(const Component&)>& gone);
    void clear() { timers_.clear(); }
    std::size_t size() const { return timers_.size(); }

private:
    struct Timer {
        Component* owner;
        std::function<void()> fn;
        double due;
        double interval;
        std::uint64_t seq;
    };
    std::vector<std::unique_ptr<Timer>> timers_;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace skypop
