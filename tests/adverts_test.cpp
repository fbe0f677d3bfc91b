// The game's advert components on the simulated network: the banners' schedules, the timed
// and the level interstitials, and the rewarded video of the inventory, each in a small
// fixture scene driven frame by frame at chosen game times; the level interstitial and the
// adverts of both play scenes in the real scenes. What the network itself does is
// tests/ads_test.cpp.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameFixture.hpp"
#include "ads/AdsBannerBottom.hpp"
#include "ads/AdsInterstitial.hpp"
#include "ads/AdsIntertitialLevels.hpp"
#include "ads/AdsRewarded.hpp"
#include "ads/Banner.hpp"
#include "level/FinishWall.hpp"
#include "level/LevelsUp.hpp"
#include "level/Spawner.hpp"
#include "menus/MainMenuManager.hpp"
#include "menus/MenuManager.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Random.hpp"
#include "progress/SaveLoad.hpp"
#include "scenes/EndlessScene.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/MenuScene.hpp"

namespace skypop {
namespace {

class VictoryProbe;
// The game's classes and the victory panel's probe.
using ProbedGameClasses = ClassList<GameClasses, VictoryProbe>;

}  // namespace

template <class T>
requires ProbedGameClasses::holds<T>
struct EnrolledIn<T> : ProbedGameClasses {
};

namespace {

using namespace std::chrono_literals;
using AdsJson = nlohmann::json;

// A fixture scene "Fixture" beside an empty "Idle", on a headless engine.
struct Adverts : Headless {
    explicit Adverts(SceneBuilder build, EngineOptions options = {})
        : Headless(SceneRegistry()
                       .classes(gameClasses())
                       .add("Idle", 0, [](Scene&) {})
                       .add("Fixture", 1, std::move(build)),
                   {}, options) {}

    // One frame whose game time is `t`.
    void frameAt(double t) {
        engine.setFrameDuration(t - engine.time());
        engine.step();
    }
    // Builds and starts the fixture in a frame at game time `t`.
    void openAt(double t) {
        engine.loadScene("Fixture");
        frameAt(t);
    }
    AdNetwork& ads() { return engine.ads(); }
    AdsJson adsDump() { return ads().dump(); }
    // A bound field of the scene's single `cls`, as the dump shows it.
    Json field(const char* cls, const char* name) {
        const ClassInfo* info = engine.classes().byName(cls);
        const Component* c = info ? scene().find(*info) : nullptr;
        return c ? info->field(name)->dump(*c) : Json();
    }
    bool interstitialOnScreen() { return ads().onScreen() == AdKind::Interstitial; }
};

// What the network's dump says of a banner view and of an interstitial object.
AdsJson bannerRecord(const char* unit, const char* position, int loads, int shows) {
    return {{"unit", unit},
            {"position", position},
            {"loads", loads},
            {"shows", shows},
            {"destroyed", false}};
}
AdsJson interstitialRecord(const char* unit, const char* state = "loading", int shows = 0) {
    return {{"unit", unit}, {"state", state}, {"shows", shows}, {"subscriptions", 1}};
}

// ---------------------------------------------------------------- banners

struct BannerCase {
    const char* cls;
    const char* position;
    int showsAtStart;
    void (*build)(Scene&);
};

const BannerCase kBanners[] = {
    {"Banner", "top", 1, [](Scene& s) { s.create("Banner").add<Banner>().bannerid = "unit"; }},
    {"AdsBannerBottom", "bottom", 0,
     [](Scene& s) { s.create("AdsBannerBottom").add<AdsBannerBottom>().bannerid = "unit"; }},
};

TEST(BannerAdverts, ReloadEveryTwentyAndShowEveryThirtySecondsFromTheStart) {
    for (const BannerCase& c : kBanners) {
        SCOPED_TRACE(c.cls);
        Adverts a(c.build);
        a.openAt(5);
        auto banner = [&] { return a.adsDump()["banners"][0]; };
        EXPECT_EQ(a.adsDump()["inits"], 1);
        ASSERT_EQ(a.adsDump()["banners"].size(), 1u);
        EXPECT_EQ(banner(), bannerRecord("unit", c.position, 1, c.showsAtStart));

        struct Step {
            double time;
            int loads;
            int shows;
        };
        const int s0 = c.showsAtStart;
        const Step steps[] = {
            {24.99, 1, s0},
            {25, 2, s0},
            {34.99, 2, s0},
            {35, 2, s0 + 1},
            {44.99, 2, s0 + 1},
            {45, 3, s0 + 1},
            // A frame well after both due times makes one reload and one show call...
            {200, 4, s0 + 2},
            // ...and counts the next ones from its own time.
            {219.99, 4, s0 + 2},
            {220, 5, s0 + 2},
            {229.99, 5, s0 + 2},
            {230, 5, s0 + 3},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE("frame at " + std::to_string(step.time));
            a.frameAt(step.time);
            EXPECT_EQ(banner()["loads"], step.loads);
            EXPECT_EQ(banner()["shows"], step.shows);
        }
        EXPECT_EQ(a.adsDump()["inits"], 1);
    }
}

TEST(BannerAdverts, TheNextReloadCountsFromTheFrameThatMadeIt) {
    for (const BannerCase& c : kBanners) {
        SCOPED_TRACE(c.cls);
        Adverts a(c.build);
        a.openAt(5);
        a.frameAt(25.3);
        EXPECT_EQ(a.adsDump()["banners"][0]["loads"], 2);
        EXPECT_NEAR(a.field(c.cls, "reklemyenilemenme").get<double>(), 45.3, 1e-4);
        a.frameAt(45.2);
        EXPECT_EQ(a.adsDump()["banners"][0]["loads"], 2);
        a.frameAt(45.31);
        EXPECT_EQ(a.adsDump()["banners"][0]["loads"], 3);
    }
}

TEST(BannerAdverts, AFailedLoadLeavesTheStripEmptyUntilTheNextReloadFills) {
    for (const BannerCase& c : kBanners) {
        SCOPED_TRACE(c.cls);
        Adverts a(c.build);
        a.openAt(5);
        a.frameAt(35);  // a reload and a show call, whichever class
        EXPECT_FALSE(a.ads().fail("banner", "No fill"));
        a.frameAt(36);
        EXPECT_TRUE(a.ads().visibleBanners().empty());
        a.frameAt(54.99);
        EXPECT_FALSE(a.ads().fill("banner"));  // no load under way: nothing to fill
        EXPECT_TRUE(a.ads().visibleBanners().empty());
        a.frameAt(55);
        EXPECT_FALSE(a.ads().fill("banner"));
        ASSERT_EQ(a.ads().visibleBanners().size(), 1u);
        EXPECT_EQ(bannerPositionName(a.ads().visibleBanners()[0].position), c.position);
    }
}

TEST(BannerAdverts, AnEmptyUnitNeverShowsAStrip) {
    Adverts a([](Scene& s) { s.create("Banner").add<Banner>(); });
    a.openAt(1);
    for (double t : {2.0, 21.0, 31.0, 41.0, 61.0}) {
        a.frameAt(t);
        a.ads().fill("banner");
        EXPECT_TRUE(a.ads().visibleBanners().empty()) << "at " << t;
    }
    EXPECT_EQ(a.adsDump()["banners"][0]["loads"], 4);
}

TEST(BannerAdverts, EachStartInitialisesAndLeavingTheSceneDestroysTheViews) {
    Adverts a([](Scene& s) {
        s.create("Banner").add<Banner>().bannerid = "top";
        s.create("AdsBannerBottom").add<AdsBannerBottom>().bannerid = "bottom";
    });
    a.openAt(1);
    a.ads().fill("banner");
    a.frameAt(31);
    EXPECT_EQ(a.adsDump()["inits"], 2);
    EXPECT_EQ(a.ads().visibleBanners().size(), 2u);

    a.engine.loadScene("Idle");
    a.frameAt(32);
    const AdsJson gone = a.adsDump();
    for (const auto& banner : gone["banners"]) EXPECT_TRUE(banner["destroyed"].get<bool>());
    EXPECT_TRUE(a.ads().visibleBanners().empty());
    a.frameAt(100);
    EXPECT_EQ(a.adsDump()["banners"][0]["loads"], 2);

    a.openAt(101);  // the scene loaded again makes views of its own
    EXPECT_EQ(a.adsDump()["inits"], 4);
    EXPECT_EQ(a.adsDump()["banners"].size(), 4u);
}

// ---------------------------------------------------------------- interstitials

Adverts timedInterstitial(float interval, std::string unit = "unit") {
    return Adverts([interval, unit](Scene& s) {
        auto& advert = s.create("AdsInterstitial").add<AdsInterstitial>();
        advert.reklamsüresi = interval;
        advert.IdAndroid = unit;
    });
}

TEST(TimedInterstitial, FirstAttemptAfterTheIntervalAndTheNextCountedFromIt) {
    Adverts a = timedInterstitial(60);
    a.openAt(10);
    EXPECT_EQ(a.adsDump()["interstitials"], AdsJson::array({interstitialRecord("unit")}));
    EXPECT_EQ(a.adsDump()["inits"], 0);  // the banners initialise the SDK, not this
    a.ads().fill("interstitial");
    a.frameAt(69.99);
    EXPECT_FALSE(a.interstitialOnScreen());
    a.frameAt(70.02);
    EXPECT_TRUE(a.interstitialOnScreen());
    EXPECT_NEAR(a.field("AdsInterstitial", "reklamBelirmeAni").get<double>(), 130.02, 1e-4);
}

TEST(TimedInterstitial, TheCloseMakesANewObjectAndLeavesTheNextAttemptWhereItWas) {
    Adverts a = timedInterstitial(60);
    a.openAt(10);
    a.ads().fill("interstitial");
    a.frameAt(70);
    ASSERT_TRUE(a.interstitialOnScreen());
    ASSERT_FALSE(a.ads().close());
    a.frameAt(71);
    // The shown object is gone; its replacement is loading, with its one subscription.
    EXPECT_EQ(a.adsDump()["interstitials"], AdsJson::array({interstitialRecord("unit")}));
    EXPECT_NEAR(a.field("AdsInterstitial", "reklamBelirmeAni").get<double>(), 130, 1e-4);
    a.ads().fill("interstitial");
    a.frameAt(129.99);
    EXPECT_FALSE(a.interstitialOnScreen());
    a.frameAt(130);
    EXPECT_TRUE(a.interstitialOnScreen());
}

TEST(TimedInterstitial, WithNoIntervalEveryFrameAsksSoEachAdvertShowsOnceLoaded) {
    Adverts a = timedInterstitial(0);
    a.openAt(1);
    a.step();
    EXPECT_FALSE(a.interstitialOnScreen());  // still loading
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("advert " + std::to_string(round));
        a.ads().fill("interstitial");
        a.step();
        EXPECT_TRUE(a.interstitialOnScreen());
        a.ads().close();
        a.step();  // the new object starts loading; this frame's attempt finds nothing
        EXPECT_FALSE(a.interstitialOnScreen());
    }
}

TEST(TimedInterstitial, AfterAFailedLoadNoDueTimeShowsAnything) {
    struct Case {
        const char* name;
        std::string unit;
        bool failByScript;
    };
    const Case cases[] = {{"the network fails the load", "unit", true},
                          {"a unit that fails by itself", "fail-unit", false},
                          {"no unit", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Adverts a = timedInterstitial(5, c.unit);
        a.openAt(1);
        if (c.failByScript) a.ads().fail("interstitial", "No fill");
        for (double t = 6; t < 200; t += 7.5) {
            a.frameAt(t);
            a.ads().fill("interstitial");
            EXPECT_FALSE(a.interstitialOnScreen()) << "at " << t;
        }
        const AdsJson listed = a.adsDump()["interstitials"];
        ASSERT_EQ(listed.size(), 1u);  // no new object: only a close makes one
        EXPECT_EQ(listed[0]["state"], "failed");
        EXPECT_EQ(listed[0]["shows"], 0);
    }
}

TEST(TimedInterstitial, TheShowButtonShowsOnlyALoadedAdvert) {
    Adverts a = timedInterstitial(1000);
    a.openAt(1);
    a.scene().find<AdsInterstitial>()->ShowInterstitial();
    EXPECT_FALSE(a.interstitialOnScreen());
    a.ads().fill("interstitial");
    a.engine.runBinding("AdsInterstitial.ShowInterstitial");
    EXPECT_TRUE(a.interstitialOnScreen());
}

// Sees, as the victory panel opens, whether the level interstitial is already on screen.
class VictoryProbe : public Behaviour<VictoryProbe> {
public:
    static constexpr const char* kClassName = "VictoryProbe";
    static void bind(Binder<VictoryProbe>&) {}
    void start() override { advertFirst = ads().onScreen() == AdKind::Interstitial; }
    bool advertFirst = false;
};

// "Game" with the probe on its victory panel, at level `level` with it the highest unlocked.
struct LevelWithProbe : Game {
    explicit LevelWithProbe(std::int32_t level)
        : Game(
              "Game",
              [](Scene& s) {
                  buildGameScene(s);
                  for (GameObject* o : s.objects()) {
                      if (o->name() == "Pnlvictorius") o->add<VictoryProbe>();
                  }
              },
              {}, Classes(gameClasses(), ProbedGameClasses{})) {
        storeLevel(*this, 0, level, level);
        load();
    }
    // Enough pops for the level, then one evaluation: the victory.
    void win() {
        the<FinishWall>().clickCount = the<LevelsUp>().sabit;
        the<LevelsUp>().Levels();
    }
    bool interstitialOnScreen() { return engine.ads().onScreen() == AdKind::Interstitial; }
};

TEST(LevelInterstitial, ShownAtTheVictoryAfterTheUnlockToLevelFifteenAndFirstFromSixteen) {
    struct Case {
        std::int32_t level;
        bool first;
    };
    for (const Case c : {Case{1, false}, Case{15, false}, Case{16, true}, Case{63, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LevelWithProbe g(c.level);
        g.engine.ads().fill("interstitial");
        g.step();
        g.win();
        GameObject* panel = g.the<FinishWall>().Pnlvictorius.get();
        ASSERT_TRUE(panel && panel->activeSelf());
        EXPECT_EQ(panel->get<VictoryProbe>()->advertFirst, c.first);
        EXPECT_TRUE(g.interstitialOnScreen());
        EXPECT_EQ(g.prefs.getInt("MaxLevel"), c.level + 1);
    }
}

TEST(LevelInterstitial, AVictoryWhileItIsStillLoadingShowsNothingAndIsHandledAsUsual) {
    LevelWithProbe g(1);
    g.win();
    g.step();
    EXPECT_FALSE(g.interstitialOnScreen());
    EXPECT_TRUE(g.the<FinishWall>().Pnlvictorius.get()->activeSelf());
    EXPECT_EQ(g.prefs.getInt("img1"), 3);
    EXPECT_EQ(g.prefs.getInt("MaxLevel"), 2);
    g.engine.ads().fill("interstitial");
    g.step(10);
    EXPECT_FALSE(g.interstitialOnScreen());  // loaded now, but nothing asks for it again
}

TEST(LevelInterstitial, ClosingItLoadsTheNextOne) {
    LevelWithProbe g(20);
    g.engine.ads().fill("interstitial");
    g.step();
    g.win();
    ASSERT_TRUE(g.interstitialOnScreen());
    g.engine.ads().close();
    g.step();
    const AdsJson listed = g.engine.ads().dump()["interstitials"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["state"], "loading");
    EXPECT_EQ(listed[0]["subscriptions"], 1);
}

TEST(GameSceneAdverts, ATopBannerAndTheLevelInterstitialWithTheScenesUnits) {
    Game g;
    g.load();
    const AdsJson ads = g.engine.ads().dump();
    EXPECT_EQ(ads["inits"], 1);
    EXPECT_EQ(ads["banners"], AdsJson::array({bannerRecord("test-banner-top", "top", 1, 1)}));
    EXPECT_EQ(ads["interstitials"],
              AdsJson::array({interstitialRecord("test-interstitial-level")}));
    g.engine.loadScene("Menu");
    g.step();
    EXPECT_TRUE(g.engine.ads().dump()["banners"][0]["destroyed"].get<bool>());
}

TEST(EndlessSceneAdverts, ATopBannerAndATimedInterstitialEveryThreeMinutes) {
    Endless g;
    g.load();
    const AdsJson ads = g.engine.ads().dump();
    EXPECT_EQ(ads["inits"], 1);
    EXPECT_EQ(ads["banners"], AdsJson::array({bannerRecord("test-banner-top", "top", 1, 1)}));
    EXPECT_EQ(ads["interstitials"],
              AdsJson::array({interstitialRecord("test-interstitial-timed")}));
    EXPECT_FLOAT_EQ(g.the<AdsInterstitial>().reklamsüresi, 180);
}

// The endless run's Menu button is the timed interstitial's show button: leaving the run for
// the menu shows it when one has loaded, over the menu, and its close there is harmless. The
// level scene's Menu button shows nothing: its interstitial waits for a victory.
TEST(EndlessSceneAdverts, TheMenuButtonShowsTheTimedInterstitialWhenOneHasLoaded) {
    struct Case {
        const char* what;
        const char* scene;
        bool filled;
        bool shown;
    };
    const Case cases[] = {
        {"endless, loaded", "Endless-Scene", true, true},
        {"endless, still loading", "Endless-Scene", false, false},
        {"a level, loaded", "Game", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Driven run = drive(
            std::string("load ") + c.scene + "\n" + (c.filled ? "ads fill interstitial\n" : "") +
            "frames 1\nclick Menu\ndump\n" + (c.shown ? "ads close\n" : "") + "frames 2\ndump\n");
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(run.printed.size(), 2u);
        const Json& left = run.printed[0];
        EXPECT_EQ(left["scene"], "Menu");
        EXPECT_EQ(left["ads"]["onScreen"], c.shown ? Json("interstitial") : Json(nullptr));
        EXPECT_EQ(run.printed[1]["scene"], "Menu");
        EXPECT_EQ(run.printed[1]["ads"]["onScreen"], nullptr);
    }
}

// Every control of a play scene lies below the top banner's strip.
TEST(PlaySceneAdverts, TheTopBannerCoversNoControl) {
    for (const char* name : {"Game", "Endless-Scene"}) {
        SCOPED_TRACE(name);
        Game g(name, name == std::string("Game") ? buildGameScene : buildEndlessScene, {});
        g.load();
        const float strip = bannerFrame(AdSize::ScreenWide).height;
        int controls = 0;
        for (GameObject* o : g.scene().objects()) {
            const Layout* layout = o->get<Layout>();
            const bool control = o->get<Button>() || o->get<Label>();
            if (!layout || !control || !o->activeInHierarchy()) continue;
            ++controls;
            EXPECT_GE(layout->centre.y - layout->size.y / 2, strip) << o->name();
        }
        EXPECT_GE(controls, 5);
    }
}

// A full-screen advert takes the game's focus as a phone's does: a run in progress pauses
// behind it, so no balloon escapes (and costs coins) while the player cannot see the field,
// and runs again on the frame after the advert closes. A game that was not running when the
// advert came (paused by the player, by the quit question, by a lost focus, or over) stays as
// it was; a focus lost and regained behind the advert changes nothing.
TEST(PlaySceneAdverts, AnAdvertThatPausedARunningGameResumesItAsItCloses) {
    struct Case {
        const char* what;
        std::string open;    // up to the moment the advert comes
        const char* show;    // brings the advert on screen
        const char* during;  // while it shows
        bool resumes;
    };
    const std::string endless = "load Endless-Scene\nseconds 2\n";
    const char* timed = "ads fill interstitial\nset AdsInterstitial.reklamBelirmeAni 0\nframes 2";
    const std::string level16 =
        "prefs set CurrentLevel int 16\nprefs set MaxLevel int 16\nload Game\nseconds 2\n";
    const Case cases[] = {
        {"a running endless run", endless, timed, "", true},
        {"focus lost and regained behind it", endless, timed,
         "app focus-lost\nframes 1\napp focus-regained\nframes 1\n", true},
        {"paused by the player", endless + "click Pause\n", timed, "", false},
        {"the quit question open", endless + "click Quit\n", timed, "", false},
        {"paused by a lost focus", endless + "app focus-lost\nframes 1\n", timed, "", false},
        {"a won level", level16,
         "ads fill interstitial\nset FinishWall.clickCount 100\ncall LevelsUp.Levels\nframes 1", "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Driven run = drive(c.open + "dump\n" + c.show + "\ndump\n" + c.during +
                                 "dump\nads close\ndump\nframes 1\ndump\nseconds 1\ndump\n");
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(run.printed.size(), 6u);
        auto runs = [&](std::size_t i) {
            return run.printed[i]["components"]["Spawner"]["gameState"].get<bool>();
        };
        const bool ranBefore = runs(0);
        EXPECT_EQ(run.printed[1]["ads"]["onScreen"], "interstitial");
        EXPECT_FALSE(runs(1)) << "paused behind the advert";
        EXPECT_FALSE(runs(2)) << "still paused while it shows";
        EXPECT_EQ(run.printed[3]["ads"]["onScreen"], nullptr);
        EXPECT_FALSE(runs(3)) << "the game hears of the close in the next frame";
        EXPECT_EQ(runs(4), c.resumes) << "the frame after the close";
        EXPECT_EQ(runs(5), c.resumes);
        if (c.resumes) EXPECT_TRUE(ranBefore);
        const Json& menu = run.printed[5]["components"]["MenuManager"];
        EXPECT_EQ(menu["txtPause"]["text"], c.resumes ? "||" : "<>");
    }
}

// ---------------------------------------------------------------- rewarded video

constexpr std::uint32_t kSeed = 99;
const std::string kLoaded = "HandleRewardBasedVideoLoaded event received";
const std::string kFailed = "HandleRewardBasedVideoFailedToLoad event received with message: ";
const std::string kOpened = "HandleRewardBasedVideoOpened event received";
const std::string kStarted = "HandleRewardBasedVideoStarted event received";
const std::string kRewarded = "HandleRewardBasedVideoRewarded event received for ";
const std::string kClosed = "HandleRewardBasedVideoClosed event received";
const std::string kLeft = "HandleRewardBasedVideoLeftApplication event received";

// The inventory's video page: the wallet with its coin label, the component with its three
// labels and its show button.
void buildInventory(Scene& s, const std::string& unit) {
    auto label = [&s](const char* name) {
        Label& l = s.create(name).add<Label>();
        l.text = "-";
        return &l;
    };
    s.create("SaveLoad").add<SaveLoad>().Coin = label("Coin");
    auto& video = s.create("AdsRewarded").add<AdsRewarded>();
    video.Rewarded_ID = unit;
    video.log = label("log");
    video.txtearnmoney = label("txtearnmoney");
    video.rewardedcount2 = label("rewardedcount2");
    Button& show = s.create("btnreklam").add<Button>();
    show.onClick = {"AdsRewarded.ShowRewardBasedVideo"};
    video.btnreklam = &show;
}

struct Inventory : Adverts {
    explicit Inventory(std::int32_t credits, std::string unit = "unit",
                       AdMode mode = AdMode::Manual)
        : Adverts([unit](Scene& s) { buildInventory(s, unit); },
                  EngineOptions{.seed = kSeed, .ads = mode}) {
        prefs.setInt("Coin", 100);
        prefs.setInt("Rewarded", credits);
        if (mode == AdMode::Auto) engine.ads().setWorkerDelay(std::chrono::milliseconds(1));
        open("Fixture");
    }
    AdsRewarded& rewarded() { return *scene().find<AdsRewarded>(); }
    std::string status() { return rewarded().log->text; }
    std::string earned() { return rewarded().txtearnmoney->text; }
    std::string left() { return rewarded().rewardedcount2->text; }
    RewardedVideo& video() { return ads().rewardedVideo(); }
    void showVideo() {
        engine.click("btnreklam");
        step();
    }
    // A loaded video, on screen.
    void watch() {
        ads().fill("rewarded");
        step();
        showVideo();
        ASSERT_EQ(ads().onScreen(), AdKind::Rewarded);
    }
    void reward(const std::string& type, double amount) {
        ASSERT_FALSE(ads().reward(type, amount));
        step();
    }
};

// What the rewarded event pays in a fixture that draws nothing else.
std::int32_t firstPay() {
    Random random(kSeed);
    return random.range(5, 50);
}

TEST(RewardedVideo, WithoutACreditTheButtonDoesNothing) {
    for (const std::int32_t credits : {0, -3}) {
        SCOPED_TRACE(credits);
        Inventory inv(credits);
        inv.ads().fill("rewarded");
        inv.step();
        ASSERT_EQ(inv.status(), kLoaded);
        inv.showVideo();
        EXPECT_EQ(inv.ads().onScreen(), std::nullopt);
        EXPECT_EQ(inv.status(), kLoaded);
        EXPECT_EQ(inv.earned(), "-");
        EXPECT_EQ(inv.left(), "-");
        EXPECT_EQ(inv.video().loads(), 1);
        EXPECT_EQ(inv.prefs.getInt("Rewarded"), credits);
    }
}

TEST(RewardedVideo, WithoutALoadedVideoTheButtonSaysSoAndKeepsTheCredit) {
    Inventory inv(1);
    inv.showVideo();
    EXPECT_EQ(inv.status(), "video failed to load");
    EXPECT_EQ(inv.video().shows(), 0);
    EXPECT_EQ(inv.video().loads(), 1);  // no new request; the load under way goes on
    EXPECT_EQ(inv.prefs.getInt("Rewarded"), 1);
    inv.ads().fill("rewarded");
    inv.step();
    EXPECT_EQ(inv.status(), kLoaded);
}

TEST(RewardedVideo, OneCreditBuysOneRewardOfFiveToFortyNineCoins) {
    Inventory inv(1);
    inv.watch();
    EXPECT_EQ(inv.video().loads(), 2);  // the next video is asked for while this one plays
    EXPECT_TRUE(inv.rewarded().test);
    EXPECT_EQ(inv.prefs.getInt("Rewarded"), 1);  // the show spends nothing

    inv.reward("coins", 10);
    const std::int32_t pay = firstPay();
    ASSERT_GE(pay, 5);
    ASSERT_LE(pay, 49);
    EXPECT_EQ(inv.status(), kRewarded + "10 coins");
    EXPECT_EQ(inv.prefs.getInt("Rewarded"), 0);
    EXPECT_EQ(inv.prefs.getInt("Coin"), 100 + pay);
    EXPECT_EQ(inv.scene().find<SaveLoad>()->Coin->text, std::to_string(100 + pay));
    EXPECT_EQ(inv.earned(), "Earn money : " + std::to_string(pay));
    EXPECT_EQ(inv.left(), "0");
    EXPECT_FALSE(inv.rewarded().test);

    inv.ads().close();
    inv.step();
    EXPECT_EQ(inv.status(), kClosed);
    EXPECT_EQ(inv.video().state(), AdState::Loading);  // the next video loads after the close
}

TEST(RewardedVideo, StartedThreeTimesOneRewardPaysOnceAndSpendsOneCredit) {
    Inventory inv(2);
    inv.rewarded().start();  // the main menu's two turns to the video page
    inv.rewarded().start();
    EXPECT_EQ(inv.video().subscriptions(), 21u);
    EXPECT_EQ(inv.video().loads(), 1);  // the video loaded at the start is kept
    inv.watch();
    inv.reward("coins", 10);
    EXPECT_EQ(inv.status(), kRewarded + "10 coins");
    EXPECT_EQ(inv.prefs.getInt("Rewarded"), 1);
    EXPECT_EQ(inv.prefs.getInt("Coin"), 100 + firstPay());
    EXPECT_EQ(inv.left(), "1");
}

TEST(RewardedVideo, ASecondRewardWithoutANewLoadOnlyWritesTheStatusLine) {
    Inventory inv(3);
    inv.watch();
    inv.reward("coins", 10);
    const std::string earned = inv.earned();
    inv.reward("gems", 3);
    EXPECT_EQ(inv.status(), kRewarded + "3 gems");
    EXPECT_EQ(inv.prefs.getInt("Rewarded"), 2);
    EXPECT_EQ(inv.prefs.getInt("Coin"), 100 + firstPay());
    EXPECT_EQ(inv.earned(), earned);
}

TEST(RewardedVideo, ClosedBeforeTheRewardPaysNothingAndKeepsTheCredit) {
    Inventory inv(1);
    inv.watch();
    inv.ads().close();
    inv.step();
    EXPECT_EQ(inv.status(), kClosed);
    EXPECT_EQ(inv.prefs.getInt("Rewarded"), 1);
    EXPECT_EQ(inv.prefs.getInt("Coin"), 100);
    EXPECT_TRUE(inv.rewarded().test);
}

TEST(RewardedVideo, AFailedLoadShowsTheNetworksMessageAfterTheFixedText) {
    struct Case {
        std::string unit;
        const char* scriptFailure;  // nullptr: the unit fails by itself
        std::string status;
    };
    const Case cases[] = {
        {"unit", "No fill, try later", kFailed + "No fill, try later"},
        {"", nullptr, kFailed + "Invalid ad unit id"},
        {"fail-video", nullptr, kFailed + "No fill for unit fail-video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unit '" + c.unit + "'");
        Inventory inv(1, c.unit);
        if (c.scriptFailure) inv.ads().fail("rewarded", c.scriptFailure);
        inv.step();
        EXPECT_EQ(inv.status(), c.status);
        inv.showVideo();  // no retry was made, so nothing is loaded
        EXPECT_EQ(inv.status(), "video failed to load");
        EXPECT_EQ(inv.video().loads(), 1);
    }
}

TEST(RewardedVideo, TheAmountIsWrittenInTheGeneralNumberFormat) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {10, "10"},
        {2.5, "2.5"},
        {0.1 + 0.2, "0.3"},
        {-7, "-7"},
        {-0.0, "0"},
        {123456789.123456789, "123456789.123457"},
        {100000000000000, "100000000000000"},
        {1e15, "1E+15"},
        {1.5e300, "1.5E+300"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {nan, "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    Inventory inv(1);
    inv.watch();
    for (const Case& c : cases) {
        inv.reward("coins", c.amount);
        EXPECT_EQ(inv.status(), kRewarded + c.text + " coins") << c.text;
    }
}

// A recorder subscribed after the component hears each event right after it, so it sees
// each status line as it is written.
TEST(RewardedVideo, EveryEventWritesItsStatusLineInTheOrderRaised) {
    Inventory inv(1);
    std::vector<std::string> lines;
    auto seen = [&] { lines.push_back(inv.status()); };
    RewardedVideo& video = inv.video();
    video.onLoaded(seen);
    video.onFailedToLoad([&](const std::string&) { seen(); });
    video.onOpened(seen);
    video.onStarted(seen);
    video.onRewarded([&](const std::string&, double) { seen(); });
    video.onClosed(seen);
    video.onLeftApplication(seen);

    inv.watch();
    inv.ads().reward("coins", 10);
    inv.ads().leave();
    inv.ads().close();
    inv.step();
    inv.ads().fail("rewarded", "gone");
    inv.step();
    EXPECT_EQ(lines, (std::vector<std::string>{kLoaded, kOpened, kStarted, kRewarded + "10 coins",
                                               kLeft, kClosed, kFailed + "gone"}));
}

TEST(RewardedVideo, LeavingTheSceneRemovesItsSubscriptions) {
    Inventory inv(2);
    inv.rewarded().start();
    EXPECT_EQ(inv.video().subscriptions(), 14u);
    inv.engine.loadScene("Idle");
    inv.step();
    EXPECT_EQ(inv.video().subscriptions(), 0u);
    EXPECT_EQ(inv.adsDump()["rewarded"]["subscriptions"], 0);
    inv.ads().fill("rewarded");
    inv.step();  // an event nobody hears
    EXPECT_EQ(inv.prefs.getInt("Rewarded"), 2);
}

// The show and a reload of the scene in one frame: the video's opening reaches only the new
// component, whose start armed it; one reward then pays once.
TEST(RewardedVideo, ASceneLoadedAgainHearsEachEventOnceAndPaysOnce) {
    Inventory inv(2);
    inv.ads().fill("rewarded");
    inv.step();
    inv.engine.click("btnreklam");
    inv.engine.loadScene("Fixture");
    inv.step();
    ASSERT_EQ(inv.ads().onScreen(), AdKind::Rewarded);
    EXPECT_EQ(inv.video().subscriptions(), 7u);
    inv.step();
    EXPECT_EQ(inv.status(), kStarted);
    inv.reward("coins", 10);
    EXPECT_EQ(inv.prefs.getInt("Rewarded"), 1);
    EXPECT_EQ(inv.prefs.getInt("Coin"), 100 + firstPay());
}

// Auto mode: the network's worker ends the loads, and another thread plays the advertiser's
// part; every event still reaches the handlers on the main thread, in order. Run under
// ThreadSanitizer this also shows that no handler touches game state off the main thread.
TEST(RewardedVideo, EventsFromOtherThreadsReachTheHandlersOnTheMainThreadInOrder) {
    Inventory inv(1, "unit", AdMode::Auto);
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> lines;
    std::atomic<int> offMainThread{0};
    auto seen = [&] {
        if (std::this_thread::get_id() != mainThread) ++offMainThread;
        lines.push_back(inv.status());
    };
    inv.video().onLoaded(seen);
    inv.video().onRewarded([&](const std::string&, double) { seen(); });
    inv.video().onClosed(seen);

    // The deadline only keeps a broken build from hanging; nothing waits on the worker's speed.
    auto stepUntil = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
            inv.step();
        }
        return done();
    };
    ASSERT_TRUE(stepUntil([&] { return inv.video().isLoaded() && !lines.empty(); }));
    inv.showVideo();
    ASSERT_EQ(inv.ads().onScreen(), AdKind::Rewarded);
    std::thread advertiser([&] {
        inv.ads().reward("coins", 10);
        inv.ads().close();
    });
    advertiser.join();
    ASSERT_TRUE(stepUntil([&] { return lines.size() >= 4; }));

    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{kLoaded, kRewarded + "10 coins", kClosed}));
    EXPECT_EQ(lines[3], kLoaded);  // the next video, asked for at the show, loaded by itself
    EXPECT_EQ(inv.prefs.getInt("Rewarded"), 0);
    EXPECT_EQ(inv.prefs.getInt("Coin"), 100 + firstPay());
}

// ---------------------------------------------------------------- the main menu

struct Menu : SceneFixture {
    explicit Menu(std::int32_t credits)
        : SceneFixture(SceneRegistry()
                           .classes(gameClasses())
                           .add("Menu", 0, buildMenuScene)
                           .add("Game", 1, emptyScene)
                           .add("Endless-Scene", 2, emptyScene),
                       EngineOptions{.seed = kSeed}) {
        prefs.setInt("Coin", 100);
        prefs.setInt("Rewarded", credits);
        open("Menu");
    }
    RewardedVideo& video() { return engine.ads().rewardedVideo(); }
    // Whether `o` lies on the inventory's video page.
    bool onVideoPage(const GameObject& o) {
        for (const GameObject* at = &o; at; at = at->parent()) {
            if (at->name() == "EnvanterPnl2") return true;
        }
        return false;
    }
};

TEST(MenuAdverts, ABottomBannerAndTheVideoWithItsButtonAndLabelsOnTheSecondPage) {
    Menu m(1);
    const AdsJson ads = m.engine.ads().dump();
    EXPECT_EQ(ads["inits"], 1);
    EXPECT_EQ(ads["banners"], AdsJson::array({bannerRecord("test-banner-bottom", "bottom", 1, 0)}));
    // Started once by the scene: one request, one set of handlers.
    EXPECT_EQ(m.video().loads(), 1);
    EXPECT_EQ(m.video().subscriptions(), 7u);

    AdsRewarded& video = m.the<AdsRewarded>();
    EXPECT_EQ(video.Rewarded_ID, "test-rewarded-video");
    EXPECT_TRUE(video.object().activeInHierarchy());
    const MainMenuManager& menu = m.the<MainMenuManager>();
    EXPECT_EQ(video.txtearnmoney.get(), menu.txtEarnMoney.get());
    EXPECT_EQ(video.rewardedcount2.get(), menu.EnvanterCountRewarded2.get());
    for (const Component* c : {static_cast<const Component*>(video.btnreklam.get()),
                               static_cast<const Component*>(video.log.get()),
                               static_cast<const Component*>(video.txtearnmoney.get()),
                               static_cast<const Component*>(video.rewardedcount2.get())}) {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(m.onVideoPage(c->object())) << c->object().name();
    }
    // The menu's answer (no credit, no video yet) comes first, then the video.
    EXPECT_EQ(
        video.btnreklam->onClick,
        (std::vector<std::string>{"MenuAnswers.WatchVideo", "AdsRewarded.ShowRewardBasedVideo"}));
}

// Each turn to the video page starts the component again: one more set of subscriptions, and
// a load only where none is loaded or loading.
TEST(MenuAdverts, EachTurnToTheVideoPageStartsTheVideoAgain) {
    Menu m(1);
    m.click("Inventory next");  // the inventory is closed: no page turns
    EXPECT_EQ(m.video().subscriptions(), 7u);
    m.click("Inventory");
    m.click("Inventory next");
    EXPECT_EQ(m.video().subscriptions(), 14u);
    m.click("Inventory next");  // already there: nothing turns, nothing starts
    EXPECT_EQ(m.video().subscriptions(), 14u);
    m.click("Inventory previous");
    m.click("Inventory next");
    EXPECT_EQ(m.video().subscriptions(), 21u);
    EXPECT_EQ(m.video().loads(), 1);  // still loading from the scene's start

    m.engine.loadScene("Game");
    m.step();
    EXPECT_EQ(m.video().subscriptions(), 0u);
}

// A turn back to the video page keeps a video loaded or loading, so "Watch video" shows it;
// after a failed load, or once the last video has been watched and closed, the turn asks for
// a new one.
TEST(MenuAdverts, AVideoLoadedBeforeAPageTurnStillShowsAfterIt) {
    struct Case {
        const char* what;
        const char* before;  // on the video page, before the turn away and back
        const char* after;   // after the turn, before Watch video
        int loads;           // asked of the network by then
        const char* state;   // the video's state after the turn
        bool shows;
    };
    const Case cases[] = {
        {"loaded", "ads fill rewarded\nframes 1\n", "", 1, "loaded", true},
        {"still loading", "", "ads fill rewarded\nframes 1\n", 1, "loading", true},
        {"failed", "ads fail rewarded No fill\nframes 1\n", "", 2, "loading", false},
        {"watched and closed",
         "ads fill rewarded\nframes 1\nclick btnreklam\nads close\nframes 1\n"
         "ads fill rewarded\nframes 1\n",
         "", 2, "loaded", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Driven run =
            drive(std::string("prefs set Rewarded int 2\nload Menu\nclick Inventory\n"
                              "click Inventory next\n") +
                  c.before + "click Inventory previous\nclick Inventory next\ndump\n" + c.after +
                  "click btnreklam\ndump\n");
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(run.printed.size(), 2u);
        const Json& turned = run.printed[0]["ads"]["rewarded"];
        EXPECT_EQ(turned["loads"], c.loads);
        EXPECT_EQ(turned["state"], c.state);
        const Json& pressed = run.printed[1];
        EXPECT_EQ(pressed["ads"]["onScreen"], c.shows ? Json("rewarded") : Json(nullptr));
        if (!c.shows) {
            EXPECT_EQ(pressed["components"]["AdsRewarded"]["log"]["text"], "video failed to load");
        }
    }
}

// A player watches a video on the second page and goes back to the first: one credit spent,
// the coins paid shown, and the first page's count lower.
TEST(MenuAdverts, AVideoWatchedToItsRewardPaysAndThePagesShowTheCreditsLeft) {
    Menu m(2);
    m.click("Inventory");
    m.click("Inventory next");
    m.engine.ads().fill("rewarded");
    m.step();
    m.click("btnreklam");
    ASSERT_EQ(m.engine.ads().onScreen(), AdKind::Rewarded);
    ASSERT_FALSE(m.engine.ads().reward("coins", 10));
    m.step();
    const AdsRewarded& video = m.the<AdsRewarded>();
    EXPECT_EQ(video.log->text, kRewarded + "10 coins");
    EXPECT_EQ(video.txtearnmoney->text, "Earn money : " + std::to_string(firstPay()));
    EXPECT_EQ(video.rewardedcount2->text, "1");
    EXPECT_EQ(m.prefs.getInt("Coin"), 100 + firstPay());
    EXPECT_EQ(m.the<SaveLoad>().Coin->text, std::to_string(100 + firstPay()));
    m.engine.ads().close();
    m.click("Inventory previous");
    EXPECT_EQ(m.the<MainMenuManager>().EnvanterCountRewarded->text, "1");
}

// The bottom banner's strip covers no control of any panel of the menu.
TEST(MenuAdverts, TheBottomBannerCoversNoControl) {
    Menu m(0);
    const float stripTop = camera::kCanvasHeight - bannerFrame(AdSize::ScreenWide).height;
    int controls = 0;
    for (GameObject* o : m.scene().objects()) {
        const Layout* layout = o->get<Layout>();
        if (!layout || !(o->get<Button>() || o->get<Label>())) continue;
        ++controls;
        EXPECT_LE(layout->centre.y + layout->size.y / 2, stripTop) << o->name();
    }
    EXPECT_GE(controls, 100);
}

// The recipe of the README, through the driver over the game's own scenes.
TEST(MenuAdverts, TheDriverWatchesAVideoToItsReward) {
    const Driven run = drive(R"(prefs set Coin int 100
prefs set Rewarded int 1
load Menu
click Inventory
click Inventory next
ads fill rewarded
frames 1
click btnreklam
ads reward coins 10
frames 1
dump
)");
    ASSERT_EQ(run.code, 0) << run.errors;
    const Json& dump = run.printed.back();
    Random random(EngineOptions{}.seed);
    const std::int32_t pay = random.range(5, 50);
    EXPECT_EQ(dump["prefs"]["Rewarded"], 0);
    EXPECT_EQ(dump["prefs"]["Coin"], 100 + pay);
    EXPECT_EQ(dump["components"]["AdsRewarded"]["log"]["text"], kRewarded + "10 coins");
}

}  // namespace
}  // namespace skypop
