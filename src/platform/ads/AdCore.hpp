#pragma once
// What the ad network shares with the advert objects it hands out: one lock over all their
// state (the worker thread and the main thread both change it), the way to the main thread
// for the game's handlers, and the timing of loads. Each object keeps it alive, so an object
// the game still holds after the network is gone stays safe to call; it then posts nothing.

#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.hpp"

namespace skypop {

class InterstitialAd;
class MainThreadQueue;

using AdClock = std::chrono::steady_clock;

// A load under way. In auto mode the worker answers it once `due` has passed, and the main
// thread ends it at the start of the next frame (AdNetwork::takeAnswers).
struct PendingLoad {
    bool active = false;
    bool answered = false;  // by the worker, not yet taken in by the main thread
    AdClock::time_point due{};

    bool dueBy(AdClock::time_point now) const { return active && !answered && due <= now; }
    bool answerWaiting() const { return active && answered; }
};

struct AdCore {
    AdCore(MainThreadQueue& mainThread, AdMode adMode) : mode(adMode), queue(&mainThread) {}

    std::mutex mutex;
    const AdMode mode;

    // Everything below is guarded by `mutex`; so are the members the functions touch.
    MainThreadQueue* queue;  // null once the network is gone
    std::chrono::milliseconds delay{1500};
    std::condition_variable_any loadStarted;  // wakes the worker
    bool loadsChanged = false;
    bool answersWaiting = false;  // the worker answered loads the main thread has not taken in
    // At most one full-screen advert is on screen. The network holds the shown interstitial
    // itself, as an SDK does: the game may drop its reference while the advert is up.
    std::shared_ptr<InterstitialAd> interstitialOnScreen;
    bool videoOnScreen = false;
    Subscription lastSubscription = 0;

    // Hands `work` to the main thread; it runs at the start of the next frame.
    void post(std::function<void()> work);
    void beginLoad(PendingLoad& load);
    // In manual mode a failing unit does not wait for a script to say so.
    bool failsAtOnce(const std::string& unit) const;
    bool screenFree() const { return !interstitialOnScreen && !videoOnScreen; }
    Subscription newSubscription() { return ++lastSubscription; }
};

// Why a load for `unit` fails by itself, or nullopt when the network can fill it.
std::optional<std::string> unitFailure(const std::string& unit);

// Counters stop at the top of their range rather than overflow.
inline void countUp(int& count) {
    if (count < INT_MAX) ++count;
}

}  // namespace skypop
