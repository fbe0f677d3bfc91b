#include "platform/ads/InterstitialAd.hpp"

#include <utility>

namespace skypop {

InterstitialAd::InterstitialAd(std::shared_ptr<AdCore> core, std::string unit)
    : core_(std::move(core)), unit_(std::move(unit)) {}

void InterstitialAd::load(const AdRequest& /*request*/) {
    std::lock_guard lock(core_->mutex);
    if (state_ == AdState::Showing) {
        loadAfterClose_ = true;
        return;
    }
    beginLoad();
}

void InterstitialAd::show() {
    std::lock_guard lock(core_->mutex);
    if (state_ != AdState::Loaded || !core_->screenFree()) return;
    state_ = AdState::Showing;
    countUp(shows_);
    core_->interstitialOnScreen = shared_from_this();
}

bool InterstitialAd::isLoaded() const {
    std::lock_guard lock(core_->mutex);
    return state_ == AdState::Loaded;
}

AdState InterstitialAd::state() const {
    std::lock_guard lock(core_->mutex);
    return state_;
}

int InterstitialAd::shows() const {
    std::lock_guard lock(core_->mutex);
    return shows_;
}

Subscription InterstitialAd::onClosed(std::function<void()> handler) {
    std::lock_guard lock(core_->mutex);
    const Subscription id = core_->newSubscription();
    closed_.add(id, std::move(handler));
    return id;
}

void InterstitialAd::unsubscribe(Subscription id) {
    std::lock_guard lock(core_->mutex);
    closed_.remove(id);
}

std::size_t InterstitialAd::subscriptions() const {
    std::lock_guard lock(core_->mutex);
    return closed_.size();
}

void InterstitialAd::beginLoad() {
    state_ = AdState::Loading;
    core_->beginLoad(load_);
    if (core_->failsAtOnce(unit_)) finishLoad(unitFailure(unit_));
}

void InterstitialAd::finishLoad(const std::optional<std::string>& failure) {
    load_.active = false;
    state_ = failure ? AdState::Failed : AdState::Loaded;
}

void InterstitialAd::closeOnScreen() {
    state_ = AdState::Closed;
    // A dropped object that nobody holds any more has nobody left to tell.
    core_->post([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->closed_.deliver(self->core_->mutex);
    });
    if (std::exchange(loadAfterClose_, false)) beginLoad();
}

Json InterstitialAd::dumpLocked() const {
    return {{"unit", unit_},
            {"state", adStateName(state_)},
            {"shows", shows_},
            {"subscriptions", closed_.size()}};
}

}  // namespace skypop
