#pragma once
// One event of an advert object: its handlers in the order subscribed, and their delivery.
// The network's lock guards the list. Delivery runs on the main thread and calls every
// handler outside that lock, because handlers call back into the SDK.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ads/AdTypes.hpp"

namespace skypop {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    // These three with the network's lock held.
    void add(Subscription id, Handler handler) {
        handlers_.push_back(Entry{id, std::move(handler)});
    }
    void remove(Subscription id) {
        std::erase_if(handlers_, [id](const Entry& entry) { return entry.id == id; });
    }
    std::size_t size() const { return handlers_.size(); }

    // Without the lock. Calls the handlers subscribed when delivery begins; one that an
    // earlier handler unsubscribes is skipped (its component may be gone), and one
    // subscribed meanwhile waits for the next event.
    void deliver(std::mutex& lock, const Args&... args) const {
        for (const Entry& entry : snapshot(lock)) {
            if (subscribed(lock, entry.id)) entry.handler(args...);
        }
    }

private:
    struct Entry {
        Subscription id;
        Handler handler;
    };

    std::vector<Entry> snapshot(std::mutex& lock) const {
        std::lock_guard guard(lock);
        return handlers_;
    }

    bool subscribed(std::mutex& lock, Subscription id) const {
        std::lock_guard guard(lock);
        return std::any_of(handlers_.begin(), handlers_.end(),
                           [id](const Entry& entry) { return entry.id == id; });
    }

    std::vector<Entry> handlers_;
};

}  // namespace skypop
