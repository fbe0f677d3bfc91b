#include "platform/ads/RewardedVideo.hpp"

#include <utility>

namespace skypop {

RewardedVideo::RewardedVideo(std::shared_ptr<AdCore> core) : core_(std::move(core)) {}

// Hands one event to the main thread. Its handlers are looked up when it is delivered, so
// one unsubscribed in between (a component destroyed at the end of this frame) is not called.
template <class... Args>
void RewardedVideo::raise(AdEvent<Args...> RewardedVideo::*event,
                          std::type_identity_t<Args>... args) {
    core_->post([weak = weak_from_this(), event, ... args = std::move(args)] {
        if (auto self = weak.lock()) (self.get()->*event).deliver(self->core_->mutex, args...);
    });
}

template <class... Args>
Subscription RewardedVideo::add(AdEvent<Args...>& event,
                                typename AdEvent<Args...>::Handler handler) {
    std::lock_guard lock(core_->mutex);
    const Subscription id = core_->newSubscription();
    event.add(id, std::move(handler));
    return id;
}

// A video loaded or on its way is kept: asking again would throw it away for a new wait.
void RewardedVideo::load(const AdRequest& /*request*/, const std::string& unit) {
    std::lock_guard lock(core_->mutex);
    if (state_ == AdState::Loaded || state_ == AdState::Loading) return;
    countUp(loads_);
    unit_ = unit;
    if (state_ == AdState::Showing) {
        loadAfterClose_ = true;
        return;
    }
    beginLoad();
}

bool RewardedVideo::isLoaded() const {
    std::lock_guard lock(core_->mutex);
    return state_ == AdState::Loaded;
}

void RewardedVideo::show() {
    std::lock_guard lock(core_->mutex);
    if (state_ != AdState::Loaded || !core_->screenFree()) return;
    state_ = AdState::Showing;
    countUp(shows_);
    core_->videoOnScreen = true;
    raise(&RewardedVideo::opened_);
    raise(&RewardedVideo::started_);
}

AdState RewardedVideo::state() const {
    std::lock_guard lock(core_->mutex);
    return state_;
}

int RewardedVideo::loads() const {
    std::lock_guard lock(core_->mutex);
    return loads_;
}

int RewardedVideo::shows() const {
    std::lock_guard lock(core_->mutex);
    return shows_;
}

Subscription RewardedVideo::onLoaded(std::function<void()> handler) {
    return add(loaded_, std::move(handler));
}

Subscription RewardedVideo::onFailedToLoad(std::function<void(const std::string&)> handler) {
    return add(failedToLoad_, std::move(handler));
}

Subscription RewardedVideo::onOpened(std::function<void()> handler) {
    return add(opened_, std::move(handler));
}

Subscription RewardedVideo::onStarted(std::function<void()> handler) {
    return add(started_, std::move(handler));
}

Subscription RewardedVideo::onRewarded(std::function<void(const std::string&, double)> handler) {
    return add(rewarded_, std::move(handler));
}

Subscription RewardedVideo::onClosed(std::function<void()> handler) {
    return add(closed_, std::move(handler));
}

Subscription RewardedVideo::onLeftApplication(std::function<void()> handler) {
    return add(leftApplication_, std::move(handler));
}

void RewardedVideo::unsubscribe(Subscription id) {
    std::lock_guard lock(core_->mutex);
    loaded_.remove(id);
    failedToLoad_.remove(id);
    opened_.remove(id);
    started_.remove(id);
    rewarded_.remove(id);
    closed_.remove(id);
    leftApplication_.remove(id);
}

std::size_t RewardedVideo::subscriptions() const {
    std::lock_guard lock(core_->mutex);
    return subscriptionsLocked();
}

std::size_t RewardedVideo::subscriptionsLocked() const {
    return loaded_.size() + failedToLoad_.size() + opened_.size() + started_.size() +
           rewarded_.size() + closed_.size() + leftApplication_.size();
}

void RewardedVideo::beginLoad() {
    state_ = AdState::Loading;
    core_->beginLoad(load_);
    if (core_->failsAtOnce(unit_)) finishLoad(unitFailure(unit_));
}

void RewardedVideo::finishLoad(const std::optional<std::string>& failure) {
    load_.active = false;
    if (failure) {
        state_ = AdState::Failed;
        raise(&RewardedVideo::failedToLoad_, *failure);
    } else {
        state_ = AdState::Loaded;
        raise(&RewardedVideo::loaded_);
    }
}

void RewardedVideo::reward(const std::string& type, double amount) {
    raise(&RewardedVideo::rewarded_, type, amount);
}

void RewardedVideo::leave() {
    raise(&RewardedVideo::leftApplication_);
}

void RewardedVideo::closeOnScreen() {
    state_ = AdState::Closed;
    raise(&RewardedVideo::closed_);
    if (std::exchange(loadAfterClose_, false)) beginLoad();
}

Json RewardedVideo::dumpLocked() const {
    return {{"state", adStateName(state_)},
            {"loads", loads_},
            {"shows", shows_},
            {"subscriptions", subscriptionsLocked()}};
}

}  // namespace skypop
