/*
 * Collects callbacks under a mutex and runs them as a batch on whichever thread calls drain().
 */
#include "platform/MainThreadQueue.hpp"

#include <utility>

namespace skypop {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(work_);
    }
    // Run outside the lock: the work itself posts.
    for (auto& work : due) {
        // Calling an empty std::function would throw and lose the rest of the batch.
        if (work) work();
    }
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

}  // namespace skypop
