// The main-thread queue and the simulated ad network: what the game's advert components see
// of the SDK, and what a script or the desktop does as the advertiser.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Headless.hpp"
#include "platform/MainThreadQueue.hpp"
#include "platform/ads/AdNetwork.hpp"

namespace skypop {
namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------- main-thread queue

TEST(MainThreadQueue, RunsWorkInTheOrderPostedOnlyWhenDrained) {
    MainThreadQueue queue;
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i) queue.post([&ran, i] { ran.push_back(i); });
    EXPECT_EQ(queue.pending(), 5u);
    EXPECT_TRUE(ran.empty());

    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(queue.pending(), 0u);

    queue.drain();
    EXPECT_EQ(ran.size(), 5u);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingRunsAtTheNextDrain) {
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.post([&] {
        ran.push_back(1);
        queue.post([&] { ran.push_back(3); });
    });
    queue.post([&] { ran.push_back(2); });

    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.pending(), 1u);

    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, PostsFromOtherThreadsWhileDrainingKeepEachThreadsOrder) {
    constexpr int kThreads = 3;
    constexpr int kPerThread = 2000;
    MainThreadQueue queue;
    std::vector<std::vector<int>> received(kThreads);  // touched by drained work only
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> offThread{0};
    std::atomic<int> producersDone{0};

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offThread;
                    received[t].push_back(i);
                });
            }
            ++producersDone;
        });
    }
    while (producersDone < kThreads) queue.drain();
    for (auto& producer : producers) producer.join();
    queue.drain();

    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(queue.pending(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(received[t].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(received[t][i], i) << "thread " << t;
    }
}

// ---------------------------------------------------------------- helpers

std::string amountText(double amount) {
    std::ostringstream out;
    out << amount;
    return out.str();
}

// Subscribes one handler to each of the video's seven events, as the rewarded component does,
// writing "<who>event" lines to `events`.
std::vector<Subscription> recordVideo(RewardedVideo& video, std::vector<std::string>& events,
                                      const std::string& who = "") {
    auto line = [&events, who](std::string text) { events.push_back(who + std::move(text)); };
    return {
        video.onLoaded([line] { line("loaded"); }),
        video.onFailedToLoad([line](const std::string& message) { line("failed " + message); }),
        video.onOpened([line] { line("opened"); }),
        video.onStarted([line] { line("started"); }),
        video.onRewarded([line](const std::string& type, double amount) {
            line("rewarded " + type + " " + amountText(amount));
        }),
        video.onClosed([line] { line("closed"); }),
        video.onLeftApplication([line] { line("left"); }),
    };
}

class ManualAds : public ::testing::Test {
protected:
    // A loaded interstitial, on screen.
    std::shared_ptr<InterstitialAd> showInterstitial(const std::string& unit = "inter") {
        auto ad = ads.createInterstitial(unit);
        ad->load({});
        EXPECT_FALSE(ads.fill("interstitial"));
        ad->show();
        EXPECT_EQ(ads.onScreen(), AdKind::Interstitial);
        return ad;
    }

    void showVideo() {
        video.load({}, "video");
        EXPECT_FALSE(ads.fill("rewarded"));
        video.show();
        EXPECT_EQ(ads.onScreen(), AdKind::Rewarded);
    }

    MainThreadQueue queue;
    AdNetwork ads{queue, AdNetwork::Mode::Manual};
    RewardedVideo& video = ads.rewardedVideo();
};

// ---------------------------------------------------------------- initialisation

TEST_F(ManualAds, InitialisationIsCountedAndCompletesAtTheNextDrain) {
    int completed = 0;
    ads.initialize([&] { ++completed; });
    ads.initialize([&] { ++completed; });
    ads.initialize({});
    EXPECT_EQ(ads.dump()["inits"], 3);
    EXPECT_EQ(completed, 0);
    queue.drain();
    EXPECT_EQ(completed, 2);
}

// ---------------------------------------------------------------- interstitials

TEST_F(ManualAds, InterstitialLoadsShowsAndClosesWithItsHandlerRunAtTheNextDrain) {
    auto ad = ads.createInterstitial("inter");
    int closed = 0;
    ad->onClosed([&] { ++closed; });

    ad->load({});
    EXPECT_EQ(ad->state(), AdState::Loading);
    EXPECT_FALSE(ad->isLoaded());

    EXPECT_FALSE(ads.fill("interstitial"));
    EXPECT_EQ(ad->state(), AdState::Loaded);
    EXPECT_TRUE(ad->isLoaded());

    ad->show();
    EXPECT_EQ(ad->state(), AdState::Showing);
    EXPECT_EQ(ad->shows(), 1);
    EXPECT_EQ(ads.onScreen(), AdKind::Interstitial);

    EXPECT_FALSE(ads.close());
    EXPECT_EQ(ad->state(), AdState::Closed);
    EXPECT_EQ(ads.onScreen(), std::nullopt);
    EXPECT_EQ(closed, 0);

    queue.drain();
    EXPECT_EQ(closed, 1);
    queue.drain();
    EXPECT_EQ(closed, 1);
}

TEST(ManualAdCases, InterstitialShowsNothingUnlessLoadedAndTheScreenIsFree) {
    struct Case {
        const char* name;
        void (*prepare)(AdNetwork& ads, InterstitialAd& ad);
        AdState state;
    };
    const Case cases[] = {
        {"never loaded", [](AdNetwork&, InterstitialAd&) {}, AdState::Closed},
        {"loading", [](AdNetwork&, InterstitialAd& ad) { ad.load({}); }, AdState::Loading},
        {"failed",
         [](AdNetwork& ads, InterstitialAd& ad) {
             ad.load({});
             ads.fail("interstitial", "no fill");
         },
         AdState::Failed},
        {"another one on screen",
         [](AdNetwork& ads, InterstitialAd& ad) {
             auto other = ads.createInterstitial("other");
             other->load({});
             ad.load({});
             ads.fill("interstitial");
             other->show();
         },
         AdState::Loaded},
        {"the video on screen",
         [](AdNetwork& ads, InterstitialAd& ad) {
             ads.rewardedVideo().load({}, "video");
             ad.load({});
             ads.fill("all");
             ads.rewardedVideo().show();
         },
         AdState::Loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainThreadQueue queue;
        AdNetwork network(queue, AdNetwork::Mode::Manual);
        auto ad = network.createInterstitial("inter");
        c.prepare(network, *ad);
        const auto screenBefore = network.onScreen();

        ad->show();
        EXPECT_EQ(ad->state(), c.state);
        EXPECT_EQ(ad->shows(), 0);
        EXPECT_EQ(network.onScreen(), screenBefore);
    }
}

TEST_F(ManualAds, InterstitialOnScreenIsNotShownTwice) {
    auto ad = showInterstitial();
    ad->show();
    EXPECT_EQ(ad->shows(), 1);
    EXPECT_EQ(ad->state(), AdState::Showing);
}

TEST_F(ManualAds, FailedInterstitialStaysFailed) {
    auto ad = ads.createInterstitial("inter");
    ad->load({});
    EXPECT_FALSE(ads.fail("interstitial", "No fill"));
    EXPECT_EQ(ad->state(), AdState::Failed);
    EXPECT_FALSE(ads.fill("interstitial"));
    EXPECT_EQ(ad->state(), AdState::Failed);
}

TEST_F(ManualAds, LoadAskedForWhileTheInterstitialIsOnScreenStartsAtTheClose) {
    auto ad = showInterstitial();
    ad->load({});
    EXPECT_EQ(ad->state(), AdState::Showing);
    EXPECT_FALSE(ads.fill("interstitial"));
    EXPECT_EQ(ad->state(), AdState::Showing);

    EXPECT_FALSE(ads.close());
    EXPECT_EQ(ad->state(), AdState::Loading);
    EXPECT_FALSE(ads.fill("interstitial"));
    EXPECT_EQ(ad->state(), AdState::Loaded);
}

TEST_F(ManualAds, ClosedHandlerThatReplacesItsObjectAsTheGameDoes) {
    std::shared_ptr<InterstitialAd> current;
    int requests = 0;
    std::function<void()> request = [&] {
        ++requests;
        current = ads.createInterstitial("inter");
        current->onClosed([&] { request(); });
        current->load({});
    };
    request();
    ads.fill("interstitial");
    current->show();
    ads.close();
    queue.drain();

    EXPECT_EQ(requests, 2);
    EXPECT_EQ(current->state(), AdState::Loading);
    // The dropped object is gone; only the new one is listed.
    const Json listed = ads.dump()["interstitials"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["state"], "loading");
    EXPECT_EQ(listed[0]["shows"], 0);
}

TEST_F(ManualAds, UnsubscribedInterstitialHandlerIsNotCalledForACloseAlreadyRaised) {
    auto ad = showInterstitial();
    int kept = 0;
    int gone = 0;
    const Subscription goneId = ad->onClosed([&] { ++gone; });
    ad->onClosed([&] { ++kept; });
    EXPECT_EQ(ad->subscriptions(), 2u);

    ads.close();
    ad->unsubscribe(goneId);  // its component is destroyed at the end of this frame
    EXPECT_EQ(ad->subscriptions(), 1u);
    queue.drain();
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(kept, 1);
}

// ---------------------------------------------------------------- failing units

TEST(ManualAdCases, UnitsThatAreEmptyOrStartWithFailFailByThemselves) {
    struct Case {
        std::string unit;
        std::optional<std::string> message;  // nullopt: the unit loads once filled
    };
    const Case cases[] = {
        {"", "Invalid ad unit id"},
        {"fail", "No fill for unit fail"},
        {"fail-rewarded", "No fill for unit fail-rewarded"},
        {"unit-fail", std::nullopt},
        {"ca-app-pub-3940256099942544/5224354917", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unit '" + c.unit + "'");
        MainThreadQueue queue;
        AdNetwork network(queue, AdNetwork::Mode::Manual);
        std::vector<std::string> events;
        recordVideo(network.rewardedVideo(), events);
        auto banner = network.createBanner(c.unit, AdSize::ScreenWide, BannerPosition::Top);
        auto inter = network.createInterstitial(c.unit);

        network.rewardedVideo().load({}, c.unit);
        banner->load({});
        inter->load({});
        if (c.message) {
            // No script command is needed.
            EXPECT_EQ(inter->state(), AdState::Failed);
            EXPECT_EQ(network.rewardedVideo().state(), AdState::Failed);
            queue.drain();
            EXPECT_EQ(events, std::vector<std::string>{"failed " + *c.message});
        }
        network.fill("all");
        EXPECT_EQ(banner->hasAdvert(), !c.message);
        EXPECT_EQ(inter->isLoaded(), !c.message);
        EXPECT_EQ(network.rewardedVideo().isLoaded(), !c.message);
    }
}

// ---------------------------------------------------------------- script commands

TEST(ManualAdCases, FillAndFailActOnlyOnTheKindNamed) {
    struct Case {
        const char* kind;
        bool banner, interstitial, rewarded;
    };
    const Case cases[] = {
        {"banner", true, false, false},
        {"interstitial", false, true, false},
        {"rewarded", false, false, true},
        {"all", true, true, true},
    };
    for (const Case& c : cases) {
        for (const bool filling : {true, false}) {
            SCOPED_TRACE(std::string(filling ? "fill " : "fail ") + c.kind);
            MainThreadQueue queue;
            AdNetwork network(queue, AdNetwork::Mode::Manual);
            auto banner =
                network.createBanner("banner", AdSize::ScreenWide, BannerPosition::Bottom);
            auto inter = network.createInterstitial("inter");
            RewardedVideo& rewarded = network.rewardedVideo();
            banner->load({});
            inter->load({});
            rewarded.load({}, "video");

            const auto error =
                filling ? network.fill(c.kind) : network.fail(c.kind, "script says no");
            EXPECT_EQ(error, std::nullopt);
            const AdState done = filling ? AdState::Loaded : AdState::Failed;
            EXPECT_EQ(banner->hasAdvert(), filling && c.banner);
            EXPECT_EQ(inter->state(), c.interstitial ? done : AdState::Loading);
            EXPECT_EQ(rewarded.state(), c.rewarded ? done : AdState::Loading);
            if (!filling) {
                // A failed banner load is over: a later fill finds nothing to fill.
                network.fill("banner");
                EXPECT_EQ(banner->hasAdvert(), !c.banner);
            }
        }
    }
}

TEST(ManualAdCases, CommandsThatMakeNoSenseAreErrors) {
    struct Case {
        const char* name;
        std::optional<std::string> (*run)(AdNetwork& ads);
    };
    const Case cases[] = {
        {"close with nothing on screen", [](AdNetwork& ads) { return ads.close(); }},
        {"reward with nothing on screen", [](AdNetwork& ads) { return ads.reward("coins", 10); }},
        {"leave with nothing on screen", [](AdNetwork& ads) { return ads.leave(); }},
        {"reward over an interstitial",
         [](AdNetwork& ads) {
             auto ad = ads.createInterstitial("inter");
             ad->load({});
             ads.fill("interstitial");
             ad->show();
             return ads.reward("coins", 10);
         }},
        {"leave over an interstitial",
         [](AdNetwork& ads) {
             auto ad = ads.createInterstitial("inter");
             ad->load({});
             ads.fill("interstitial");
             ad->show();
             return ads.leave();
         }},
        {"close twice",
         [](AdNetwork& ads) {
             ads.rewardedVideo().load({}, "video");
             ads.fill("rewarded");
             ads.rewardedVideo().show();
             ads.close();
             return ads.close();
         }},
        {"fill an unknown kind", [](AdNetwork& ads) { return ads.fill("video"); }},
        {"fail an unknown kind", [](AdNetwork& ads) { return ads.fail("", "no"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainThreadQueue queue;
        AdNetwork network(queue, AdNetwork::Mode::Manual);
        const auto error = c.run(network);
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(error->empty());
    }
}

TEST_F(ManualAds, FillOrFailWithNothingUnderWayIsNoError) {
    EXPECT_EQ(ads.fill("all"), std::nullopt);
    EXPECT_EQ(ads.fail("rewarded", "none"), std::nullopt);
    EXPECT_EQ(queue.pending(), 0u);
}

// ---------------------------------------------------------------- rewarded video

TEST_F(ManualAds, VideoEventsReachTheGameInOrderWithTheirArguments) {
    std::vector<std::string> events;
    recordVideo(video, events);

    video.load({}, "video");
    EXPECT_EQ(video.state(), AdState::Loading);
    ads.fill("rewarded");
    EXPECT_TRUE(video.isLoaded());
    video.show();
    EXPECT_EQ(video.state(), AdState::Showing);
    EXPECT_FALSE(ads.reward("coins", 10));
    EXPECT_FALSE(ads.reward("gems", 2.5));
    EXPECT_FALSE(ads.leave());
    EXPECT_EQ(ads.onScreen(), AdKind::Rewarded);
    EXPECT_FALSE(ads.close());
    EXPECT_EQ(video.state(), AdState::Closed);
    EXPECT_EQ(ads.onScreen(), std::nullopt);
    EXPECT_TRUE(events.empty());

    queue.drain();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "started", "rewarded coins 10",
                                                "rewarded gems 2.5", "left", "closed"}));
    EXPECT_EQ(video.loads(), 1);
    EXPECT_EQ(video.shows(), 1);

    events.clear();
    video.load({}, "video");
    ads.fail("rewarded", "No fill, try later");
    queue.drain();
    EXPECT_EQ(events, std::vector<std::string>{"failed No fill, try later"});
}

TEST_F(ManualAds, NextVideoAskedForWhileShowingLoadsAfterTheClose) {
    std::vector<std::string> events;
    recordVideo(video, events);
    showVideo();
    video.load({}, "video");  // the game asks for the next video at once
    EXPECT_EQ(video.state(), AdState::Showing);
    EXPECT_EQ(video.loads(), 2);
    EXPECT_FALSE(video.isLoaded());

    ads.close();
    EXPECT_EQ(video.state(), AdState::Loading);
    ads.fill("rewarded");
    queue.drain();
    EXPECT_EQ(events,
              (std::vector<std::string>{"loaded", "opened", "started", "closed", "loaded"}));
    EXPECT_TRUE(video.isLoaded());
}

TEST_F(ManualAds, VideoIsNotShownUnlessLoadedAndTheScreenIsFree) {
    std::vector<std::string> events;
    recordVideo(video, events);
    video.show();  // never loaded
    video.load({}, "video");
    video.show();  // still loading
    EXPECT_EQ(video.shows(), 0);

    auto inter = showInterstitial();
    ads.fill("rewarded");
    video.show();  // the interstitial is on screen
    EXPECT_EQ(video.shows(), 0);
    EXPECT_EQ(video.state(), AdState::Loaded);
    EXPECT_EQ(ads.onScreen(), AdKind::Interstitial);

    queue.drain();
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
}

TEST_F(ManualAds, EveryComponentThatSubscribedHearsEachEventInSubscriptionOrder) {
    std::vector<std::string> events;
    recordVideo(video, events, "a:");
    recordVideo(video, events, "b:");
    recordVideo(video, events, "c:");
    EXPECT_EQ(video.subscriptions(), 21u);

    showVideo();
    ads.reward("coins", 10);
    queue.drain();
    EXPECT_EQ(events, (std::vector<std::string>{"a:loaded", "b:loaded", "c:loaded", "a:opened",
                                                "b:opened", "c:opened", "a:started", "b:started",
                                                "c:started", "a:rewarded coins 10",
                                                "b:rewarded coins 10", "c:rewarded coins 10"}));
}

TEST_F(ManualAds, UnsubscribingStopsDeliveryEvenOfEventsAlreadyRaised) {
    std::vector<std::string> events;
    const auto gone = recordVideo(video, events, "gone:");
    recordVideo(video, events, "live:");
    EXPECT_EQ(video.subscriptions(), 14u);

    video.load({}, "video");
    ads.fill("rewarded");
    for (Subscription id : gone) video.unsubscribe(id);
    EXPECT_EQ(video.subscriptions(), 7u);
    EXPECT_EQ(ads.dump()["rewarded"]["subscriptions"], 7);

    video.show();
    queue.drain();
    EXPECT_EQ(events, (std::vector<std::string>{"live:loaded", "live:opened", "live:started"}));
}

TEST_F(ManualAds, HandlersChangedDuringADeliveryTakeEffectFromTheNextEvent) {
    std::vector<std::string> events;
    Subscription later = 0;
    video.onLoaded([&] {
        events.push_back("first");
        video.unsubscribe(later);
        video.onLoaded([&] { events.push_back("added"); });
    });
    later = video.onLoaded([&] { events.push_back("later"); });

    video.load({}, "video");
    ads.fill("rewarded");
    queue.drain();
    EXPECT_EQ(events, std::vector<std::string>{"first"});

    video.show();  // watched and closed: the next load starts afresh
    ASSERT_EQ(ads.close(), std::nullopt);
    queue.drain();
    events.clear();
    video.load({}, "video");
    ads.fill("rewarded");
    queue.drain();
    EXPECT_EQ(events, (std::vector<std::string>{"first", "added"}));
}

// ---------------------------------------------------------------- banners

TEST_F(ManualAds, BannerCountsLoadsAndShowsAndIgnoresCallsOnceDestroyed) {
    auto top = ads.createBanner("banner", AdSize::ScreenWide, BannerPosition::Top);
    EXPECT_EQ(top->unit(), "banner");
    EXPECT_EQ(top->size(), AdSize::ScreenWide);
    EXPECT_EQ(top->position(), BannerPosition::Top);

    top->load({});
    top->show();  // made whether or not an advert has loaded
    EXPECT_FALSE(top->hasAdvert());
    EXPECT_TRUE(ads.visibleBanners().empty());

    ads.fill("banner");
    EXPECT_TRUE(top->hasAdvert());
    const std::vector<VisibleBanner> topStrip{{BannerPosition::Top, AdSize::ScreenWide}};
    EXPECT_EQ(ads.visibleBanners(), topStrip);

    top->load({});
    ads.fail("banner", "No fill");
    EXPECT_FALSE(top->hasAdvert());
    EXPECT_EQ(top->loads(), 2);
    EXPECT_EQ(top->shows(), 1);

    top->load({});
    top->destroy();
    ads.fill("banner");  // the load under way was dropped with the view
    top->load({});
    top->show();
    EXPECT_TRUE(top->destroyed());
    EXPECT_FALSE(top->hasAdvert());
    EXPECT_EQ(top->loads(), 3);
    EXPECT_EQ(top->shows(), 1);
    EXPECT_TRUE(ads.visibleBanners().empty());
    EXPECT_EQ(queue.pending(), 0u);  // banners raise no events
}

// ---------------------------------------------------------------- dump

TEST_F(ManualAds, DumpOfAFreshNetwork) {
    EXPECT_EQ(ads.dump(), Json::parse(R"({
        "inits": 0, "banners": [], "interstitials": [],
        "rewarded": {"state": "closed", "loads": 0, "shows": 0, "subscriptions": 0},
        "onScreen": null})"));
}

TEST_F(ManualAds, DumpListsEveryObjectInCreationOrder) {
    ads.initialize({});
    ads.initialize({});
    auto top = ads.createBanner("banner-top", AdSize::ScreenWide, BannerPosition::Top);
    top->load({});
    top->show();
    auto bottom = ads.createBanner("banner-bottom", AdSize::ScreenWide, BannerPosition::Bottom);
    bottom->load({});
    bottom->destroy();
    bottom.reset();  // a destroyed view stays on the record
    auto shown = ads.createInterstitial("inter-shown");
    shown->onClosed([] {});
    auto dropped = ads.createInterstitial("inter-dropped");
    auto waiting = ads.createInterstitial("");
    shown->load({});
    waiting->load({});
    ads.fill("interstitial");
    shown->show();
    dropped.reset();
    std::vector<std::string> events;
    recordVideo(video, events);
    video.load({}, "video");

    EXPECT_EQ(ads.dump(), Json::parse(R"({
        "inits": 2,
        "banners": [
            {"unit": "banner-top", "position": "top", "loads": 1, "shows": 1,
             "destroyed": false},
            {"unit": "banner-bottom", "position": "bottom", "loads": 1, "shows": 0,
             "destroyed": true}],
        "interstitials": [
            {"unit": "inter-shown", "state": "showing", "shows": 1, "subscriptions": 1},
            {"unit": "", "state": "failed", "shows": 0, "subscriptions": 0}],
        "rewarded": {"state": "loading", "loads": 1, "shows": 0, "subscriptions": 7},
        "onScreen": "interstitial"})"));
}

TEST_F(ManualAds, DumpNamesTheVideoOnScreen) {
    showVideo();
    EXPECT_EQ(ads.dump()["onScreen"], "rewarded");
    EXPECT_EQ(ads.dump()["rewarded"]["state"], "showing");
    ads.close();
    EXPECT_EQ(ads.dump()["onScreen"], nullptr);
}

// ---------------------------------------------------------------- lifetimes

TEST(AdLifetimes, ObjectsOutlivingTheNetworkAreSafeAndPostNothing) {
    MainThreadQueue queue;
    auto network = std::make_unique<AdNetwork>(queue, AdNetwork::Mode::Manual);
    std::vector<std::string> events;
    recordVideo(network->rewardedVideo(), events);
    network->rewardedVideo().load({}, "video");
    network->fill("rewarded");  // raised, not yet delivered
    auto banner = network->createBanner("banner", AdSize::ScreenWide, BannerPosition::Top);
    auto shown = network->createInterstitial("inter");
    int closed = 0;
    shown->onClosed([&] { ++closed; });
    shown->load({});
    network->fill("interstitial");
    shown->show();

    network.reset();
    banner->load({});
    banner->show();
    banner->destroy();
    shown->load({});
    queue.drain();
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_TRUE(events.empty());  // the video went with its network
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(shown->state(), AdState::Showing);
}

// ---------------------------------------------------------------- auto mode

// Takes the worker's answers in and drains the queue, as each frame begins, until `done`
// holds. The deadline only keeps a broken build from hanging; nothing here depends on how fast
// the worker is.
template <class Done>
bool drainUntil(AdNetwork& ads, MainThreadQueue& queue, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
        ads.takeAnswers();
        queue.drain();
    }
    return true;
}

// Auto mode's loads are answered by the network's worker thread, or (as in the browser build,
// which has no threads) by the frames as they begin: each case runs with both.
class AutoAds : public ::testing::TestWithParam<AdTimer> {
protected:
    AutoAds() { ads.setWorkerDelay(5ms); }

    MainThreadQueue queue;
    AdNetwork ads{queue, AdNetwork::Mode::Auto, GetParam()};
    RewardedVideo& video = ads.rewardedVideo();
    const std::thread::id mainThread = std::this_thread::get_id();
};

INSTANTIATE_TEST_SUITE_P(Timers, AutoAds, ::testing::Values(AdTimer::Worker, AdTimer::Frames),
                         [](const auto& info) {
                             return info.param == AdTimer::Worker ? "Worker" : "Frames";
                         });

TEST_P(AutoAds, LoadsFinishByThemselvesAndEventsArriveOnTheMainThread) {
    int loaded = 0;
    bool offThread = false;
    video.onLoaded([&] {
        ++loaded;
        offThread = offThread || std::this_thread::get_id() != mainThread;
    });
    auto banner = ads.createBanner("banner", AdSize::ScreenWide, BannerPosition::Bottom);
    auto inter = ads.createInterstitial("inter");
    banner->load({});
    inter->load({});
    video.load({}, "video");

    ASSERT_TRUE(drainUntil(
        ads, queue, [&] { return loaded == 1 && inter->isLoaded() && banner->hasAdvert(); }));
    EXPECT_FALSE(offThread);

    // The worker, idle since, wakes for a later load (after the video is watched).
    video.show();
    ASSERT_EQ(ads.close(), std::nullopt);
    video.load({}, "video");
    ASSERT_TRUE(drainUntil(ads, queue, [&] { return loaded == 2; }));
    EXPECT_FALSE(offThread);
}

// The game's state changes between frames only, where a recording can place it: a load the
// worker has answered stays under way until the main thread takes the answer in.
TEST_P(AutoAds, AnswersChangeNothingUntilTheMainThreadTakesThemIn) {
    ads.setWorkerDelay(0ms);
    auto inter = ads.createInterstitial("inter");
    inter->load({});
    std::this_thread::sleep_for(20ms);
    queue.drain();
    EXPECT_EQ(inter->state(), AdState::Loading);
    ASSERT_TRUE(drainUntil(ads, queue, [&] { return inter->isLoaded(); }));
}

TEST_P(AutoAds, FailingUnitsFailAfterTheDelay) {
    std::vector<std::string> events;
    recordVideo(video, events);
    auto inter = ads.createInterstitial("");
    inter->load({});
    video.load({}, "fail-video");
    ASSERT_TRUE(drainUntil(ads, queue, [&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"failed No fill for unit fail-video"});
    ASSERT_TRUE(drainUntil(ads, queue, [&] { return inter->state() == AdState::Failed; }));
}

TEST_P(AutoAds, FrontEndClosesAndRewardsTheVideo) {
    std::vector<std::string> events;
    recordVideo(video, events);
    video.load({}, "video");
    ASSERT_TRUE(drainUntil(ads, queue, [&] { return video.isLoaded(); }));
    video.show();
    EXPECT_FALSE(ads.reward("coins", 10));
    EXPECT_FALSE(ads.close());
    queue.drain();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "started", "rewarded coins 10",
                                                "closed"}));
}

TEST(AutoAdsOnFrames, ALoadIsAnsweredAtTheFirstFrameAfterItIsDueAndHeardInThatFrame) {
    EngineOptions options;
    options.ads = AdMode::Auto;
    options.adTimer = AdTimer::Frames;
    Headless game({}, {}, options);
    AdNetwork& ads = game.engine.ads();
    int loaded = 0;
    ads.rewardedVideo().onLoaded([&] { ++loaded; });
    ads.setWorkerDelay(0ms);
    ads.rewardedVideo().load({}, "video");  // due at once, but no thread answers it
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(ads.rewardedVideo().isLoaded());
    game.step();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ads.rewardedVideo().isLoaded());

    auto late = ads.createInterstitial("inter");
    ads.setWorkerDelay(std::chrono::hours(1));
    late->load({});
    game.step(3);
    EXPECT_EQ(late->state(), AdState::Loading);
}

TEST(AutoAdLifetimes, NetworkStopsCleanlyWithLoadsUnderWay) {
    MainThreadQueue queue;
    std::shared_ptr<BannerView> banner;
    std::shared_ptr<InterstitialAd> inter;
    {
        AdNetwork network(queue, AdNetwork::Mode::Auto);
        network.setWorkerDelay(std::chrono::hours(1));
        banner = network.createBanner("banner", AdSize::ScreenWide, BannerPosition::Top);
        inter = network.createInterstitial("inter");
        banner->load({});
        inter->load({});
        network.rewardedVideo().load({}, "video");
        banner->destroy();
    }  // must not wait out the delay
    EXPECT_EQ(inter->state(), AdState::Loading);
    EXPECT_FALSE(banner->hasAdvert());
    queue.drain();
}

TEST(AutoAdLifetimes, DestroyingViewsAndNetworksWhileTheWorkerFinishesLoadsIsSafe) {
    MainThreadQueue queue;
    for (int round = 0; round < 50; ++round) {
        AdNetwork network(queue, AdNetwork::Mode::Auto);
        network.setWorkerDelay(std::chrono::milliseconds(round % 3));
        int events = 0;
        network.rewardedVideo().onLoaded([&] { ++events; });
        auto banner = network.createBanner("banner", AdSize::ScreenWide, BannerPosition::Bottom);
        banner->load({});
        network.createInterstitial("dropped")->load({});
        auto inter = network.createInterstitial("inter");
        inter->load({});
        network.rewardedVideo().load({}, "video");
        banner->destroy();
        (void)network.dump();
        network.takeAnswers();
        queue.drain();
        (void)inter->state();
    }
    queue.drain();  // events left over from gone networks are dropped safely
    EXPECT_EQ(queue.pending(), 0u);
}

}  // namespace
}  // namespace skypop
