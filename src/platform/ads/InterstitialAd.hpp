#pragma once
// An interstitial object of the SDK: one full-screen advert for one unit. It is loaded,
// shown once the advert has arrived, and closed by the player; its closed event reaches the
// game's handlers on the main thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/Json.hpp"
#include "platform/ads/AdCore.hpp"
#include "platform/ads/AdEvent.hpp"
#include "platform/ads/AdTypes.hpp"

namespace skypop {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    // Made by AdNetwork::createInterstitial.
    InterstitialAd(std::shared_ptr<AdCore> core, std::string unit);

    // Returns at once; the result shows in state(). Each load starts afresh: an advert
    // loaded before is dropped. A load asked for while the advert is on screen starts when
    // the player closes it.
    void load(const AdRequest& request);
    // Shows the loaded advert when nothing else is on screen; otherwise does nothing.
    void show();
    bool isLoaded() const;
    AdState state() const;
    int shows() const;
    const std::string& unit() const { return unit_; }

    Subscription onClosed(std::function<void()> handler);
    void unsubscribe(Subscription id);
    std::size_t subscriptions() const;

private:
    friend class AdNetwork;
    // The network calls these with the lock held.
    PendingLoad& pendingLoad() { return load_; }
    void finishLoad(const std::optional<std::string>& failure);
    // Ends the load as the network would: filled, unless the unit fails by itself.
    void answerLoad() { finishLoad(unitFailure(unit_)); }
    // The network has already taken this advert off the screen.
    void closeOnScreen();
    Json dumpLocked() const;

    void beginLoad();

    std::shared_ptr<AdCore> core_;
    const std::string unit_;
    AdState state_ = AdState::Closed;
    int shows_ = 0;
    bool loadAfterClose_ = false;
    PendingLoad load_;
    AdEvent<> closed_;
};

}  // namespace skypop
