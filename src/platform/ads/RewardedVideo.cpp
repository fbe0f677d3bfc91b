/*
 * Adds to the shared full-screen advert a load that keeps a video already held, and six events
 * besides closed. State changes happen in the base under the lock, and its hooks raise the
 * matching events here. Raising only posts a call, so handlers run later on the main thread.
 */
#include "platform/ads/RewardedVideo.hpp"

#include <mutex>
#include <utility>

namespace skypop {

RewardedVideo::RewardedVideo(std::shared_ptr<AdCore> core) : FullScreenAd(std::move(core), {}) {}

// A video loaded or on its way is kept: asking again would throw it away for a new wait.
void RewardedVideo::load(const AdRequest& /*request*/, const std::string& unit) {
    std::lock_guard lock(core().mutex);
    // Failed, Closed and Showing pass; in Showing, requestLoad puts the load off until the close.
    if (stateLocked() == AdState::Loaded || stateLocked() == AdState::Loading) return;
    countUp(loads_);
    // Set before requestLoad, as beginLoad may fail the unit at once. With two requests during one
    // showing both are counted, but the later unit is the one loaded at the close.
    setUnit(unit);
    requestLoad();
}

int RewardedVideo::loads() const {
    std::lock_guard lock(core().mutex);
    return loads_;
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

Subscription RewardedVideo::onLeftApplication(std::function<void()> handler) {
    return add(leftApplication_, std::move(handler));
}

void RewardedVideo::removeLocked(Subscription id) {
    // The id does not say which event it belongs to, so each one is tried. A new event needs
    // adding both here and in subscriptionsLocked, or its handlers could not be removed or
    // counted.
    FullScreenAd::removeLocked(id);
    loaded_.remove(id);
    failedToLoad_.remove(id);
    opened_.remove(id);
    started_.remove(id);
    rewarded_.remove(id);
    leftApplication_.remove(id);
}

std::size_t RewardedVideo::subscriptionsLocked() const {
    return FullScreenAd::subscriptionsLocked() + loaded_.size() + failedToLoad_.size() +
           opened_.size() + started_.size() + rewarded_.size() + leftApplication_.size();
}

void RewardedVideo::takeScreen() {
    core().videoOnScreen = true;
    // Posted in this order, so opened handlers run before started ones.
    raise(&RewardedVideo::opened_);
    raise(&RewardedVideo::started_);
}

void RewardedVideo::loadFinished(const std::optional<std::string>& failure) {
    if (failure) {
        raise(&RewardedVideo::failedToLoad_, *failure);
    } else {
        raise(&RewardedVideo::loaded_);
    }
}

void RewardedVideo::reward(const std::string& type, double amount) {
    // Changes no state: the video stays on screen and can pay again.
    raise(&RewardedVideo::rewarded_, type, amount);
}

void RewardedVideo::leave() {
    raise(&RewardedVideo::leftApplication_);
}

Json RewardedVideo::dumpLocked() const {
    return {{"state", adStateName(stateLocked())},
            {"loads", loads_},
            {"shows", showsLocked()},
            {"subscriptions", subscriptionsLocked()}};
}

}  // namespace skypop
