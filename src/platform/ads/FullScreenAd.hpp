#pragma once
// What the SDK's two full-screen adverts share: the states from loading to closed, loading
// and showing, the closed event and the way every event reaches the main thread. An
// interstitial and the rewarded video each add what is theirs on top.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/ads/AdCore.hpp"
#include "platform/ads/AdEvent.hpp"
#include "platform/ads/AdTypes.hpp"

namespace skypop {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;
    virtual ~FullScreenAd() = default;

    // Shows the loaded advert when nothing else is on screen; otherwise does nothing.
    void show();
    bool isLoaded() const;
    AdState state() const;
    int shows() const;

    Subscription onClosed(std::function<void()> handler);
    // Removes the handler from whichever event it was subscribed to.
    void unsubscribe(Subscription id);
    // Handlers over all the advert's events.
    std::size_t subscriptions() const;

protected:
    FullScreenAd(std::shared_ptr<AdCore> core, std::string unit);

    // The rest is called with the lock held.

    AdCore& core() const { return *core_; }
    // A load asked for while the advert is on screen starts when the player closes it.
    void requestLoad();
    const std::string& unitLocked() const { return unit_; }
    void setUnit(std::string unit) { unit_ = std::move(unit); }
    AdState stateLocked() const { return state_; }
    int showsLocked() const { return shows_; }
    // What each advert does besides: claim the screen, tell of a finished load, count and
    // drop the handlers of its own events.
    virtual void takeScreen() = 0;
    virtual void loadFinished(const std::optional<std::string>& /*failure*/) {}
    virtual std::size_t subscriptionsLocked() const { return closed_.size(); }
    virtual void removeLocked(Subscription id) { closed_.remove(id); }

    template <class... Args>
    Subscription add(AdEvent<Args...>& event, typename AdEvent<Args...>::Handler handler);
    // Hands one event to the main thread. Its handlers are looked up when it is delivered,
    // so one unsubscribed in between (a component destroyed at the end of this frame) is not
    // called, and an advert nobody holds any more has nobody left to tell.
    template <class Ad, class... Args>
    void raise(AdEvent<Args...> Ad::*event, std::type_identity_t<Args>... args);

private:
    friend class AdNetwork;
    // The network calls these with the lock held.
    PendingLoad& pendingLoad() { return load_; }
    void finishLoad(const std::optional<std::string>& failure);
    // Ends the load as the network would: filled, unless the unit fails by itself.
    void answerLoad() { finishLoad(unitFailure(unit_)); }
    // The network has already taken this advert off the screen.
    void closeOnScreen();

    void beginLoad();

    std::shared_ptr<AdCore> core_;
    std::string unit_;
    AdState state_ = AdState::Closed;
    int shows_ = 0;
    bool loadAfterClose_ = false;
    PendingLoad load_;
    AdEvent<> closed_;
};

template <class... Args>
Subscription FullScreenAd::add(AdEvent<Args...>& event,
                               typename AdEvent<Args...>::Handler handler) {
    std::lock_guard lock(core_->mutex);
    const Subscription id = core_->newSubscription();
    event.add(id, std::move(handler));
    return id;
}

template <class Ad, class... Args>
void FullScreenAd::raise(AdEvent<Args...> Ad::*event, std::type_identity_t<Args>... args) {
    static_assert(std::is_base_of_v<FullScreenAd, Ad>);
    core_->post([weak = weak_from_this(), event, ... args = std::move(args)] {
        if (auto self = weak.lock()) {
            (static_cast<Ad*>(self.get())->*event).deliver(self->core_->mutex, args...);
        }
    });
}

}  // namespace skypop
