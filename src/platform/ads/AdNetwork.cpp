/*
 * Runs the advert network: it hands out adverts, ends their loads and tracks what is on screen. In
 * auto mode a load passes through two steps: the worker thread, or the frame where there is none,
 * marks it answered once due, and takeAnswers ends it on the main thread. Script calls such as
 * fill, fail and close act on the adverts directly. State changes happen under the core's lock,
 * and the listener is told after the lock is released, so it may call back in.
 */
#include "platform/ads/AdNetwork.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/InputListener.hpp"
#include "platform/Text.hpp"

#ifndef SKYPOP_THREADS
#error "the build says whether there are threads: SKYPOP_THREADS 1 or 0"
#endif
#if SKYPOP_THREADS
#include <stop_token>
#include <thread>
#endif

namespace skypop {

#if SKYPOP_THREADS

// Sleeps until the earliest load is due, marks what is due and looks again. It holds the core's
// lock except while waiting, so its scans never overlap a change made under that lock.
class AdNetwork::Worker {
public:
    explicit Worker(AdNetwork& network)
        : thread_([&network](std::stop_token stop) { run(network, std::move(stop)); }) {}

private:
    static void run(AdNetwork& network, std::stop_token stop) {
        AdCore& core = *network.core_;
        std::unique_lock lock(core.mutex);
        while (!stop.stop_requested()) {
            // Cleared while the lock is still held; a load begun during the wait below sets it
            // again and forces a new scan.
            core.loadsChanged = false;
            const auto next = network.answerDueLoads(AdClock::now());
            const auto loadStarted = [&core] { return core.loadsChanged; };
            if (next) {
                // A new load must cut this sleep short because it can be due first: with the delay
                // lowered from 1500 ms to 100 ms, the later load ends earlier. A stop request ends
                // the wait too.
                core.loadStarted.wait_until(lock, stop, *next, loadStarted);
            } else {
                core.loadStarted.wait(lock, stop, loadStarted);
            }
        }
    }

    std::jthread thread_;  // asked to stop and joined when the worker goes
};

std::unique_ptr<AdNetwork::Worker> AdNetwork::startWorker(AdNetwork& network) {
    return std::make_unique<Worker>(network);
}

#else

// No threads (the browser build): the frames answer the loads.
class AdNetwork::Worker {};

std::unique_ptr<AdNetwork::Worker> AdNetwork::startWorker(AdNetwork&) {
    return nullptr;
}

#endif

AdNetwork::AdNetwork(MainThreadQueue& queue, Mode mode, AdTimer timer)
    : core_(std::make_shared<AdCore>(queue, mode)),
      rewarded_(std::make_shared<RewardedVideo>(core_)) {
    // Started last, since the thread's first scan may run at once and already visits core_ and
    // rewarded_.
    if (mode == Mode::Auto && timer == AdTimer::Worker) worker_ = startWorker(*this);
}

AdNetwork::~AdNetwork() {
    // Joined before the lock is taken: the worker needs that lock to leave its wait, so joining
    // while holding it would deadlock.
    worker_.reset();
    // The shown interstitial holds the core that holds it; let go of it after the lock.
    std::shared_ptr<InterstitialAd> shown;
    std::lock_guard lock(core_->mutex);
    core_->queue = nullptr;
    shown = std::move(core_->interstitialOnScreen);
}

void AdNetwork::initialize(std::function<void()> onComplete) {
    std::lock_guard lock(core_->mutex);
    countUp(inits_);
    // Posted even though nothing is left to wait for, so the handler runs outside the lock held
    // here.
    if (onComplete) core_->post(std::move(onComplete));
}

std::shared_ptr<BannerView> AdNetwork::createBanner(std::string unit, AdSize size,
                                                    BannerPosition position) {
    auto view = std::make_shared<BannerView>(core_, std::move(unit), size, position);
    std::lock_guard lock(core_->mutex);
    banners_.push_back(view);
    return view;
}

std::shared_ptr<InterstitialAd> AdNetwork::createInterstitial(std::string unit) {
    auto ad = std::make_shared<InterstitialAd>(core_, std::move(unit));
    std::lock_guard lock(core_->mutex);
    // The list holds weak references, so entries of adverts the game has dropped are swept out
    // here. Places count living adverts only, so the sweep renumbers nothing.
    std::erase_if(interstitials_, [](const auto& dropped) { return dropped.expired(); });
    interstitials_.push_back(ad);
    return ad;
}

std::optional<AdNetwork::Kinds> AdNetwork::parseKinds(std::string_view word) {
    if (word == "banner") return Kinds{.banner = true};
    if (word == "interstitial") return Kinds{.interstitial = true};
    if (word == "rewarded") return Kinds{.rewarded = true};
    if (word == "all") return Kinds{.banner = true, .interstitial = true, .rewarded = true};
    return std::nullopt;
}

namespace {
std::string unknownKind(std::string_view word) {
    return "unknown advert kind " + quotedText(word) + " (banner, interstitial, rewarded or all)";
}
}  // namespace

// Call with the lock held. Places start at 1 within each kind, and dropped interstitials take
// none: if the first of three is gone, the second becomes place 1.
template <class Visit>
void AdNetwork::forEachAdvert(Kinds kinds, Visit&& visit) {
    if (kinds.banner) {
        int place = 0;
        for (const auto& view : banners_) visit(*view, AdKind::Banner, ++place);
    }
    if (kinds.interstitial) {
        int place = 0;
        for (const auto& weak : interstitials_) {
            if (auto ad = weak.lock()) visit(*ad, AdKind::Interstitial, ++place);
        }
    }
    if (kinds.rewarded) visit(*rewarded_, AdKind::Rewarded, 1);
}

std::optional<std::string> AdNetwork::checkPlace(Kinds kinds, std::string_view kind, int place) {
    // The flags add up as 0 or 1, so "banner" gives 1 and passes, while "all" gives 3 and is
    // refused.
    if (kinds.banner + kinds.interstitial + kinds.rewarded != 1) {
        return "a place names one advert of one kind, not of " + quotedText(kind);
    }
    int count = 0;
    forEachAdvert(kinds, [&count](auto&, AdKind, int) { ++count; });
    if (place < 1 || place > count) {
        return "no " + std::string(kind) + " " + std::to_string(place) + " (the network lists " +
               std::to_string(count) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> AdNetwork::fill(std::string_view kind, std::optional<int> place) {
    const auto kinds = parseKinds(kind);
    if (!kinds) return unknownKind(kind);
    {
        // One lock spans the check and the fill, so no advert created in between can shift the
        // places.
        std::lock_guard lock(core_->mutex);
        if (place) {
            if (auto error = checkPlace(*kinds, kind, *place)) return error;
        }
        forEachAdvert(*kinds, [place](auto& ad, AdKind, int at) {
            // An advert that is not loading is passed over without an error, even when its place
            // was named.
            if ((!place || at == *place) && ad.pendingLoad().active) ad.answerLoad();
        });
    }
    if (listener_) listener_->adsFilled(kind, place);
    return std::nullopt;
}

std::optional<std::string> AdNetwork::fail(std::string_view kind, const std::string& message) {
    const auto kinds = parseKinds(kind);
    if (!kinds) return unknownKind(kind);
    {
        std::lock_guard lock(core_->mutex);
        forEachAdvert(*kinds, [&message](auto& ad, AdKind, int) {
            if (ad.pendingLoad().active) ad.finishLoad(message);
        });
    }
    if (listener_) listener_->adsFailed(kind, message);
    return std::nullopt;
}

std::optional<std::string> AdNetwork::close() {
    std::shared_ptr<InterstitialAd> shown;  // let go of after the lock
    {
        std::lock_guard lock(core_->mutex);
        if (core_->interstitialOnScreen) {
            // Moving empties the slot, so the screen already counts as free when the advert
            // handles its closing. The local reference keeps the advert alive if the game has
            // dropped its own.
            shown = std::move(core_->interstitialOnScreen);
            shown->closeOnScreen();
        } else if (core_->videoOnScreen) {
            core_->videoOnScreen = false;
            rewarded_->closeOnScreen();
        } else {
            return "nothing on screen to close";
        }
    }
    if (listener_) listener_->adClosed();
    return std::nullopt;
}

std::optional<std::string> AdNetwork::reward(const std::string& type, double amount) {
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->videoOnScreen) return "no rewarded video on screen";
        rewarded_->reward(type, amount);
    }
    if (listener_) listener_->adRewarded(type, amount);
    return std::nullopt;
}

std::optional<std::string> AdNetwork::leave() {
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->videoOnScreen) return "no rewarded video on screen";
        rewarded_->leave();
    }
    if (listener_) listener_->adLeft();
    return std::nullopt;
}

std::optional<AdKind> AdNetwork::onScreen() const {
    std::lock_guard lock(core_->mutex);
    return onScreenLocked();
}

// For callers that already hold the lock, such as dump(); the mutex is not recursive, so they must
// not call onScreen().
std::optional<AdKind> AdNetwork::onScreenLocked() const {
    if (core_->interstitialOnScreen) return AdKind::Interstitial;
    if (core_->videoOnScreen) return AdKind::Rewarded;
    return std::nullopt;
}

std::vector<VisibleBanner> AdNetwork::visibleBanners() const {
    std::lock_guard lock(core_->mutex);
    std::vector<VisibleBanner> visible;
    for (const auto& view : banners_) {
        if (view->visibleLocked()) visible.push_back({view->position(), view->size()});
    }
    return visible;
}

Json AdNetwork::dump() const {
    std::lock_guard lock(core_->mutex);
    auto banners = Json::array();
    for (const auto& view : banners_) banners.push_back(view->dumpLocked());
    auto interstitials = Json::array();
    for (const auto& weak : interstitials_) {
        if (auto ad = weak.lock()) interstitials.push_back(ad->dumpLocked());
    }
    const auto shown = onScreenLocked();
    return {{"inits", inits_},
            {"banners", std::move(banners)},
            {"interstitials", std::move(interstitials)},
            {"rewarded", rewarded_->dumpLocked()},
            {"onScreen", shown ? Json(adKindName(*shown)) : Json(nullptr)}};
}

void AdNetwork::setWorkerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(core_->mutex);
    // A negative delay becomes zero, making loads due at once. Loads under way keep the due time
    // they were given at their start.
    core_->delay = std::max(delay, std::chrono::milliseconds::zero());
}

void AdNetwork::takeAnswers() {
    if (core_->mode != Mode::Auto) return;
    std::vector<std::pair<AdKind, int>> taken;
    {
        std::lock_guard lock(core_->mutex);
        // Without a worker the frame answers what is due itself.
        if (!worker_) answerDueLoads(AdClock::now());
        // Taking the flag and clearing it under one lock loses no answer: one marked later sets it
        // again for the next frame.
        if (!std::exchange(core_->answersWaiting, false)) return;
        constexpr Kinds all{.banner = true, .interstitial = true, .rewarded = true};
        forEachAdvert(all, [&taken](auto& ad, AdKind kind, int place) {
            // The flag only says that some load was answered, so each advert is tested and loads
            // still running are left alone.
            if (!ad.pendingLoad().answerWaiting()) return;
            ad.answerLoad();
            taken.emplace_back(kind, place);
        });
    }
    if (!listener_) return;
    for (const auto& [kind, place] : taken) listener_->adsFilled(adKindName(kind), place);
}

// Gives the time until takeAnswers has something to do: zero for a waiting or overdue answer,
// nothing in manual mode or without a running load. Loads due in 400 ms and 1500 ms give 400 ms.
std::optional<AdClock::duration> AdNetwork::untilNextAnswer() {
    if (core_->mode != Mode::Auto) return std::nullopt;
    std::lock_guard lock(core_->mutex);
    if (core_->answersWaiting) return AdClock::duration::zero();
    std::optional<AdClock::time_point> next;
    constexpr Kinds all{.banner = true, .interstitial = true, .rewarded = true};
    forEachAdvert(all, [&next](auto& ad, AdKind, int) {
        const PendingLoad& load = ad.pendingLoad();
        if (load.active && !load.answered && (!next || load.due < *next)) next = load.due;
    });
    if (!next) return std::nullopt;
    return std::max(*next - AdClock::now(), AdClock::duration::zero());
}

// The worker's part of a load: it marks the due ones answered; the main thread ends them.
std::optional<AdClock::time_point> AdNetwork::answerDueLoads(AdClock::time_point now) {
    // Ends up as the earliest due time among loads still running. With now at 200 and loads due at
    // 100, 300 and 900, the first is marked and 300 is returned. The caller holds the lock.
    std::optional<AdClock::time_point> next;
    constexpr Kinds all{.banner = true, .interstitial = true, .rewarded = true};
    forEachAdvert(all, [&](auto& ad, AdKind, int) {
        PendingLoad& load = ad.pendingLoad();
        if (load.dueBy(now)) {
            // The load stays active until the main thread ends it; this mark keeps later scans
            // from counting it again.
            load.answered = true;
            core_->answersWaiting = true;
        } else if (load.active && !load.answered && (!next || load.due < *next)) {
            next = load.due;
        }
    });
    return next;
}

}  // namespace skypop
