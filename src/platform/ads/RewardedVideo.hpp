#pragma once
// The SDK's single rewarded-video object. It belongs to the network and outlives scenes;
// every component that uses it subscribes its own handlers to the seven events, which reach
// them on the main thread in the order the network raised them.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Json.hpp"
#include "platform/ads/AdCore.hpp"
#include "platform/ads/AdEvent.hpp"
#include "platform/ads/AdTypes.hpp"
#include "platform/ads/FullScreenAd.hpp"

namespace skypop {

class RewardedVideo final : public FullScreenAd {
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
    // show() opens, then starts the video.
    int loads() const;

    // The seven events, in the order the game subscribes to them (closed comes from the base).
    Subscription onLoaded(std::function<void()> handler);
    Subscription onFailedToLoad(std::function<void(const std::string& message)> handler);
    Subscription onOpened(std::function<void()> handler);
    Subscription onStarted(std::function<void()> handler);
    Subscription onRewarded(std::function<void(const std::string& type, double amount)> handler);
    Subscription onLeftApplication(std::function<void()> handler);

private:
    friend class AdNetwork;
    // The network calls these with the lock held, only while the video is on screen.
    void reward(const std::string& type, double amount);
    void leave();
    Json dumpLocked() const;

    void takeScreen() override;
    void loadFinished(const std::optional<std::string>& failure) override;
    std::size_t subscriptionsLocked() const override;
    void removeLocked(Subscription id) override;

    int loads_ = 0;

    AdEvent<> loaded_;
    AdEvent<std::string> failedToLoad_;
    AdEvent<> opened_;
    AdEvent<> started_;
    AdEvent<std::string, double> rewarded_;
    AdEvent<> leftApplication_;
};

}  // namespace skypop
