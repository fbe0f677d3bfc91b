#pragma once
// The rewarded video of the menu's inventory: the player trades a video credit for 5 to 49
// coins by watching the SDK's video to its reward. Every SDK event writes a status line to
// `log`. The main menu runs the start handler again at each turn to the inventory's second
// page; each run makes a load request and subscribes one more set of the seven handlers, and
// the reward-armed flag `test` keeps one rewarded event from paying more than once. When the
// component goes, its subscriptions go with it, so no handler touches it afterwards.

#include <string>
#include <vector>

#include "game/GameClasses.hpp"
#include "platform/Platform.hpp"
#include "platform/Unshared.hpp"
#include "platform/ads/AdTypes.hpp"

namespace skypop {

class RewardedVideo;

class AdsRewarded : public Behaviour<AdsRewarded> {
public:
    static constexpr const char* kClassName = "AdsRewarded";
    static void bind(Binder<AdsRewarded>& b);

    bool test = true;  // a rewarded event pays only while set; each load request sets it
    std::string Rewarded_ID;
    Ref<Label> log;             // the status line of the last SDK event or failure
    Ref<Label> txtearnmoney;    // the coins paid by the last reward
    Ref<Label> rewardedcount2;  // the video credits left after the last reward
    Ref<Button> btnreklam;      // the button that shows the video

    // Public: the main menu runs it again at each turn to the inventory's second page.
    void start() override;
    void onDestroy() override;
    // Needs a video credit and a loaded video; shows it and at once asks for the next one.
    // The credit is spent only when the reward pays.
    void ShowRewardBasedVideo();

    // The SDK's seven events, each reaching these on the main thread in the order raised.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

private:
    void RequestRewardBasedVideo();
    void subscribeHandlers();
    void status(std::string text);

    RewardedVideo* rewardBasedVideo = nullptr;  // the SDK's one video; it outlives scenes
    Unshared<std::vector<Subscription>> subscriptions;
};

}  // namespace skypop
