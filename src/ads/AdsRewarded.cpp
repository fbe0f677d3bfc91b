/*
 * Lets a player spend a stored video credit on a rewarded video and draws the coins paid for it.
 * Starting takes the SDK's video, requests a load and then subscribes the handlers, whose ids are
 * kept until the component is destroyed. Showing checks the credit but leaves it in the store; the
 * rewarded event takes it, pays and updates the labels. The flag `test` links the two halves: a
 * load request sets it, a rewarded event clears it.
 */
#include "ads/AdsRewarded.hpp"

#include "platform/PrefStore.hpp"
#include "platform/Random.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "progress/Keys.hpp"
#include "progress/SaveLoad.hpp"

namespace skypop {

namespace {
constexpr std::int32_t kFewestCoins = 5;
constexpr std::int32_t kMostCoinsBound = 50;  // never paid: the draw stops below it

// A subscribed handler that reaches the component only while it lives. The component
// unsubscribes when it goes; this keeps that promise for events already on their way.
template <class... Args>
auto relay(AdsRewarded& component, void (AdsRewarded::*handler)(Args...)) {
    // The argument types come from the handler's signature, so one template serves the events with
    // none, one or two arguments.
    return [self = Ref<AdsRewarded>(&component), handler](const auto&... args) {
        if (AdsRewarded* live = self.get()) (live->*handler)(args...);
    };
}
}  // namespace

void AdsRewarded::bind(Binder<AdsRewarded>& b) {
    b.field("test", &AdsRewarded::test)
        .field("Rewarded_ID", &AdsRewarded::Rewarded_ID)
        .field("log", &AdsRewarded::log)
        .field("txtearnmoney", &AdsRewarded::txtearnmoney)
        .field("rewardedcount2", &AdsRewarded::rewardedcount2)
        .field("btnreklam", &AdsRewarded::btnreklam)
        .method("ShowRewardBasedVideo", &AdsRewarded::ShowRewardBasedVideo);
}

// The load request goes out before the handlers are subscribed.
void AdsRewarded::start() {
    // Set first, because both calls below go through this pointer.
    rewardBasedVideo = &ads().rewardedVideo();
    RequestRewardBasedVideo();
    subscribeHandlers();
}

void AdsRewarded::subscribeHandlers() {
    RewardedVideo& video = *rewardBasedVideo;
    // Appends, so the ids of earlier starts stay: after two starts the list holds 14, and
    // onDestroy needs each of them to unsubscribe.
    subscriptions->insert(
        subscriptions->end(),
        {video.onLoaded(relay(*this, &AdsRewarded::HandleRewardBasedVideoLoaded)),
         video.onFailedToLoad(relay(*this, &AdsRewarded::HandleRewardBasedVideoFailedToLoad)),
         video.onOpened(relay(*this, &AdsRewarded::HandleRewardBasedVideoOpened)),
         video.onStarted(relay(*this, &AdsRewarded::HandleRewardBasedVideoStarted)),
         video.onRewarded(relay(*this, &AdsRewarded::HandleRewardBasedVideoRewarded)),
         video.onClosed(relay(*this, &AdsRewarded::HandleRewardBasedVideoClosed)),
         video.onLeftApplication(
             relay(*this, &AdsRewarded::HandleRewardBasedVideoLeftApplication))});
}

void AdsRewarded::onDestroy() {
    // Null when start never ran; there is then nothing to unsubscribe.
    if (rewardBasedVideo) {
        for (const Subscription id : *subscriptions) rewardBasedVideo->unsubscribe(id);
    }
    subscriptions->clear();
}

void AdsRewarded::RequestRewardBasedVideo() {
    test = true;
    rewardBasedVideo->load(AdRequest{}, Rewarded_ID);
}

void AdsRewarded::ShowRewardBasedVideo() {
    if (prefs().getInt(keys::kRewarded) < 1) return;
    // The null test covers a press that comes before start has run.
    if (!rewardBasedVideo || !rewardBasedVideo->isLoaded()) {
        status("video failed to load");
        return;
    }
    rewardBasedVideo->show();
    // Also sets `test` again, so the video just shown can pay even though an earlier reward
    // cleared the flag.
    RequestRewardBasedVideo();
}

void AdsRewarded::HandleRewardBasedVideoLoaded() {
    status("HandleRewardBasedVideoLoaded event received");
}

void AdsRewarded::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    status("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsRewarded::HandleRewardBasedVideoOpened() {
    status("HandleRewardBasedVideoOpened event received");
}

void AdsRewarded::HandleRewardBasedVideoStarted() {
    status("HandleRewardBasedVideoStarted event received");
}

// The reward's type and amount only go into the status line; the pay is the game's own draw.
void AdsRewarded::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
    status("HandleRewardBasedVideoRewarded event received for " + generalNumber(amount) + " " +
           type);
    // With three sets of handlers subscribed, one event runs this three times: the first run pays
    // and clears `test`, the other two only write the status line.
    if (test) {
        const std::int32_t coins = random().range(kFewestCoins, kMostCoinsBound);
        // Stored before the label below reads it back: with 3 credits the store goes to 2 and the
        // label shows 2.
        prefs().setInt(keys::kRewarded, clampedAdd(prefs().getInt(keys::kRewarded), -1));
        if (SaveLoad* wallet = find<SaveLoad>()) wallet->SaveCoin(coins);
        if (Label* earned = txtearnmoney.get()) earned->text = "Earn money : " + decimal(coins);
        if (Label* left = rewardedcount2.get()) {
            left->text = decimal(prefs().getInt(keys::kRewarded));
        }
    }
    test = false;
}

void AdsRewarded::HandleRewardBasedVideoClosed() {
    status("HandleRewardBasedVideoClosed event received");
}

void AdsRewarded::HandleRewardBasedVideoLeftApplication() {
    status("HandleRewardBasedVideoLeftApplication event received");
}

void AdsRewarded::status(std::string text) {
    // Without a label the text is dropped.
    if (Label* line = log.get()) line->text = std::move(text);
}

}  // namespace skypop
