/*
 * Runs the state machine shared by both full-screen adverts: a load leads to Loaded or Failed,
 * show() to Showing, and the network's close to Closed. The derived classes hook in through
 * takeScreen and loadFinished, called after the state has changed and with the lock held.
 */
#include "platform/ads/FullScreenAd.hpp"

namespace skypop {

FullScreenAd::FullScreenAd(std::shared_ptr<AdCore> core, std::string unit)
    : core_(std::move(core)), unit_(std::move(unit)) {}

void FullScreenAd::show() {
    std::lock_guard lock(core_->mutex);
    if (state_ != AdState::Loaded || !core_->screenFree()) return;
    state_ = AdState::Showing;
    countUp(shows_);
    takeScreen();
}

bool FullScreenAd::isLoaded() const {
    std::lock_guard lock(core_->mutex);
    return state_ == AdState::Loaded;
}

AdState FullScreenAd::state() const {
    std::lock_guard lock(core_->mutex);
    return state_;
}

int FullScreenAd::shows() const {
    std::lock_guard lock(core_->mutex);
    return shows_;
}

Subscription FullScreenAd::onClosed(std::function<void()> handler) {
    return add(closed_, std::move(handler));
}

void FullScreenAd::unsubscribe(Subscription id) {
    std::lock_guard lock(core_->mutex);
    removeLocked(id);
}

std::size_t FullScreenAd::subscriptions() const {
    std::lock_guard lock(core_->mutex);
    return subscriptionsLocked();
}

void FullScreenAd::requestLoad() {
    if (state_ == AdState::Showing) {
        // A flag, not a count: however many loads are asked for during one showing, closing starts
        // a single one.
        loadAfterClose_ = true;
        return;
    }
    beginLoad();
}

void FullScreenAd::beginLoad() {
    state_ = AdState::Loading;
    core_->beginLoad(load_);
    if (core_->failsAtOnce(unit_)) finishLoad(unitFailure(unit_));
}

void FullScreenAd::finishLoad(const std::optional<std::string>& failure) {
    load_.active = false;
    state_ = failure ? AdState::Failed : AdState::Loaded;
    loadFinished(failure);
}

void FullScreenAd::closeOnScreen() {
    state_ = AdState::Closed;
    raise(&FullScreenAd::closed_);
    // Runs after Closed is set, since beginLoad moves the state on to Loading, and after the
    // closed event, so handlers hear of the close before any immediate load failure. The exchange
    // resets the flag, so the next close does not load again.
    if (std::exchange(loadAfterClose_, false)) beginLoad();
}

}  // namespace skypop
