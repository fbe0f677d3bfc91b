#pragma once
// The SDK's single rewarded-video object. It belongs to the network and outlives scenes;
// every component that uses it subscribes its own handlers to the seven events, which reach
// them on the main thread in the order the network raised them.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/Json.hpp"
#include "platform/ads/AdCore.hpp"
#include "platform/ads/AdEvent.hpp"
#include "platform/ads/AdTypes.hpp"

namespace skypop {

class RewardedVideo : public std::enable_shared_from_this<RewardedVideo> {
public:
    // Made by AdNetwork, once.
    explicit RewardedVideo(std::shared_ptr<AdCore> core);

    // Returns at once; the result arrives as the loaded or the failed-to-load event. A load
    // asked for while a video is loaded or loading changes nothing (it is not counted either):
    // that video, or the load under way, stays. One asked for while the video is on screen
    // (the game asks for the next video at once) counts at once, reads "showing" until the
    // player closes the video, and starts then. After a failed load or a close a load starts
    // afresh.
    void load(const AdRequest& request, const std::string& unit);
    bool isLoaded() const;
    // Shows the loaded video when nothing else is on screen (opened, then started);
    // otherwise does nothing.
    void show();
    AdState state() const;
    int loads() const;
    int shows() const;

    // The seven events, in the order the game subscribes to them.
    Subscription onLoaded(std::function<void()> handler);
    Subscription onFailedToLoad(std::function<void(const std::string& message)> handler);
    Subscription onOpened(std::function<void()> handler);
    Subscription onStarted(std::function<void()> handler);
    Subscription onRewarded(std::function<void(const std::string& type, double amount)> handler);
    Subscription onClosed(std::function<void()> handler);
    Subscription onLeftApplication(std::function<void()> handler);
    // Removes the handler from whichever event it was subscribed to.
    void unsubscribe(Subscription id);
    // Handlers over all seven events.
    std::size_t subscriptions() const;

private:
    friend class AdNetwork;
    // The network calls these with the lock held, the last three only while the video is on
    // screen.
    PendingLoad& pendingLoad() { return load_; }
    void finishLoad(const std::optional<std::string>& failure);
    void answerLoad() { finishLoad(unitFailure(unit_)); }
    void reward(const std::string& type, double amount);
    void leave();
    // The network has already taken the video off the screen.
    void closeOnScreen();
    Json dumpLocked() const;

    void beginLoad();
    std::size_t subscriptionsLocked() const;
    template <class... Args>
    Subscription add(AdEvent<Args...>& event, typename AdEvent<Args...>::Handler handler);
    template <class... Args>
    void raise(AdEvent<Args...> RewardedVideo::*event, std::type_identity_t<Args>... args);

    std::shared_ptr<AdCore> core_;
    std::string unit_;
    AdState state_ = AdState::Closed;
    int loads_ = 0;
    int shows_ = 0;
    bool loadAfterClose_ = false;
    PendingLoad load_;

    AdEvent<> loaded_;
    AdEvent<std::string> failedToLoad_;
    AdEvent<> opened_;
    AdEvent<> started_;
    AdEvent<std::string, double> rewarded_;
    AdEvent<> closed_;
    AdEvent<> leftApplication_;
};

}  // namespace skypop
