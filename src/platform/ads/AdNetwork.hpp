#pragma once
// The simulated advertising network: the SDK the game's advert components talk to, and the
// handles a script (driver, tests) or the front end uses to play the advertiser's part.
//
// Every game handler runs on the main thread: the network never calls one from a command or
// from its worker; it posts the call through the MainThreadQueue, so it runs at the start of
// the next frame, in the order raised. The handlers of an event are the ones subscribed when
// it is delivered, so one unsubscribed in the meantime is never called; the events of an
// object the game no longer holds are dropped. Advert state changes at once, under one lock
// shared with the worker; handlers always run outside that lock.
//
// Manual mode (driver, tests): a load stays under way until `fill` or `fail` ends it, except
// that a unit id that is empty or starts with "fail" fails at once. Auto mode (desktop,
// browser): a worker thread answers every load after a delay (or, without one, the frame
// itself as it begins: AdTimer), filled except for those failing units, and the main thread
// takes the answers in at the start of the next frame (takeAnswers), so the
// game's state changes only between frames, where a recording can place it; the front end
// closes and rewards through close() and reward(). Replay mode: as auto, with no worker: the
// recorded answers come back as fills of single adverts.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.hpp"
#include "platform/ads/AdCore.hpp"
#include "platform/ads/AdTypes.hpp"
#include "platform/ads/BannerView.hpp"
#include "platform/ads/InterstitialAd.hpp"
#include "platform/ads/RewardedVideo.hpp"

namespace skypop {

class InputListener;
class MainThreadQueue;

class AdNetwork {
public:
    using Mode = AdMode;

    // `queue` must outlive the network. Objects handed out may outlive it: they then post
    // nothing more.
    AdNetwork(MainThreadQueue& queue, Mode mode, AdTimer timer = AdTimer::Worker);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // --- The game's side.
    // Counted; the completion runs on the main thread at the next frame. Repeated requests
    // complete again.
    void initialize(std::function<void()> onComplete);
    // The network keeps a record of every banner view for the whole run, destroyed or not.
    std::shared_ptr<BannerView> createBanner(std::string unit, AdSize size,
                                             BannerPosition position);
    // The network lists an interstitial object only while the game still holds it.
    std::shared_ptr<InterstitialAd> createInterstitial(std::string unit);
    RewardedVideo& rewardedVideo() { return *rewarded_; }

    // --- The advertiser's side. Each returns nullopt when done, or why the command makes no
    // sense (the driver reports that as a bad line).
    // KIND is "banner", "interstitial", "rewarded" or "all"; any other word is an error.
    // fill ends every load of that kind under way as the network answers it: filled, except
    // units that fail by themselves; with a place (from 1, among the adverts of one kind as
    // dump() lists them) only that advert's. fail ends them failed with `message`. With no
    // load under way both do nothing, which is not an error.
    std::optional<std::string> fill(std::string_view kind, std::optional<int> place = {});
    std::optional<std::string> fail(std::string_view kind, const std::string& message);
    // The player closes the advert on screen. Error when nothing is on screen.
    std::optional<std::string> close();
    // The video on screen pays its reward (as often as asked). Error when no video is on
    // screen.
    std::optional<std::string> reward(const std::string& type, double amount);
    // The player leaves the application through the video on screen (it stays on screen).
    // Error when no video is on screen.
    std::optional<std::string> leave();

    // --- What the front end draws and the driver dumps.
    Mode mode() const { return core_->mode; }
    // The full-screen advert on screen; a banner never counts.
    std::optional<AdKind> onScreen() const;
    std::vector<VisibleBanner> visibleBanners() const;
    // {"inits", "banners": [{"unit", "position", "loads", "shows", "destroyed"}],
    //  "interstitials": [{"unit", "state", "shows", "subscriptions"}],
    //  "rewarded": {"state", "loads", "shows", "subscriptions"},
    //  "onScreen": null | "interstitial" | "rewarded"}, objects in creation order.
    Json dump() const;
    // Auto mode: how long the loads started from now on take.
    void setWorkerDelay(std::chrono::milliseconds delay);

    // --- The main thread's side.
    // Auto mode: ends the loads the worker has answered (without a worker, those due by
    // now), as fills of single adverts. The engine calls it as each frame begins.
    void takeAnswers();
    // Auto mode: how long from now until takeAnswers has a load's answer to take in (zero when
    // one waits already); nullopt when no load is under way, or in another mode, where only a
    // script or a recording ends them.
    std::optional<AdClock::duration> untilNextAnswer();
    // Told of everything the advertiser's side does (null: nobody); main thread only.
    void setListener(InputListener* listener) { listener_ = listener; }

private:
    struct Kinds {
        bool banner = false;
        bool interstitial = false;
        bool rewarded = false;
    };
    static std::optional<Kinds> parseKinds(std::string_view word);

    // These with the lock held. Visits (advert, kind, place among its kind) in dump order.
    template <class Visit>
    void forEachAdvert(Kinds kinds, Visit&& visit);
    std::optional<std::string> checkPlace(Kinds kinds, std::string_view kind, int place);
    std::optional<AdClock::time_point> answerDueLoads(AdClock::time_point now);
    std::optional<AdKind> onScreenLocked() const;

    // Sleeps until the next load is due or a new one starts, and answers the loads that are
    // due.
    class Worker;
    static std::unique_ptr<Worker> startWorker(AdNetwork& network);

    std::shared_ptr<AdCore> core_;
    // Guarded by core_->mutex, like everything the objects hold.
    std::shared_ptr<RewardedVideo> rewarded_;
    int inits_ = 0;
    std::vector<std::shared_ptr<BannerView>> banners_;
    std::vector<std::weak_ptr<InterstitialAd>> interstitials_;
    InputListener* listener_ = nullptr;  // main thread only
    std::unique_ptr<Worker> worker_;     // last, so it stops before the state it reads goes
};

}  // namespace skypop
