/*
 * Hands work to the main thread, starts loads and tells which units fail by themselves; the caller
 * of beginLoad holds the lock.
 */
#include "platform/ads/AdCore.hpp"

#include <utility>

#include "platform/MainThreadQueue.hpp"

namespace skypop {

void AdCore::post(std::function<void()> work) {
    if (queue) queue->post(std::move(work));
}

void AdCore::beginLoad(PendingLoad& load) {
    load.active = true;
    load.answered = false;
    load.due = AdClock::now() + delay;
    if (mode == AdMode::Auto) {
        // Set before the wake-up, because the worker's wait tests this flag and sleeps on if it is
        // still false.
        loadsChanged = true;
        loadStarted.notify_all();
    }
}

bool AdCore::failsAtOnce(const std::string& unit) const {
    return mode == AdMode::Manual && unitFailure(unit).has_value();
}

std::optional<std::string> unitFailure(const std::string& unit) {
    if (unit.empty()) return "Invalid ad unit id";
    if (unit.starts_with("fail")) return "No fill for unit " + unit;
    return std::nullopt;
}

}  // namespace skypop
