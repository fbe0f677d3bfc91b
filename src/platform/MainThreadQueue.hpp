#pragma once
// Work handed to the main thread by other threads (the ad network's worker). The engine
// drains it at the start of every frame, so a game handler never runs off the main thread.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace skypop {

class MainThreadQueue {
public:
    // Any thread.
    void post(std::function<void()> work);
    // Main thread: runs, in the order posted, everything posted before the call. Work posted
    // while draining (by a handler, or by another thread) waits for the next drain, so a
    // handler that posts again cannot keep a frame from ending.
    void drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

}  // namespace skypop
