// Endless mode: the run clock and the best time in a small fixture scene (a wall, its two
// labels and balloons that stand still), and the "Endless-Scene" itself for pops, escapes,
// the earn mark and the pause.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "app/script/Driver.hpp"
#include "endless/BallonControl4Endless.hpp"
#include "endless/FinishWallEndless.hpp"
#include "level/Spawner.hpp"
#include "menus/MenuManager.hpp"
#include "menus/Sounds.hpp"
#include "pickups/PowerUpClear.hpp"
#include "progress/GameManager.hpp"
#include "progress/SaveLoad.hpp"

namespace skypop {
namespace {

// Turns seconds into the frame counts the tests step by: 75 seconds are 4500 frames, and one frame
// is expected to move the run's clock by 1/60 second.
constexpr std::int64_t kFramesPerSecond = 60;

// The run flag, the wallet, the wall with its labels (no collider: nothing escapes) and a
// template of a balloon that stands still; `balloons` of them are in play from the start.
GameObject& buildClock(Scene& s, int balloons) {
    s.create("Spawner").add<Spawner>();
    s.create("SaveLoad").add<SaveLoad>();
    s.create("GameManager").add<GameManager>();
    // The two labels are wired by hand below, because this small scene is built in code.
    auto& wall = s.create("FinishWallEndless").add<FinishWallEndless>();
    wall.textTime = &s.create("textTime").add<Label>();
    wall.textBestTime = &s.create("textBestTime").add<Label>();
    for (int i = 0; i < balloons; ++i) s.create("Balloon").add<BallonControl4Endless>().speed = 0;
    GameObject& balloon = s.createTemplate("Balloon").setTag("Enemy");
    balloon.add<BallonControl4Endless>().speed = 0;
    // Clock keeps the address of this template, so a test can bring a balloon into play in the
    // middle of a run.
    return balloon;
}

// A run against a best time of m:s (none stored when m is negative).
struct Clock : Endless {
    // The builder has to run from load() in the body, not while the base is constructed: members
    // are initialised after the base, so the nullptr initialiser of balloonTemplate would wipe the
    // address the lambda stored.
    explicit Clock(std::int32_t minutes = -1, std::int32_t seconds = 0, int balloons = 1)
        : Endless([this, balloons](Scene& s) { balloonTemplate = &buildClock(s, balloons); }) {
        // The store is filled before load(), since the wall writes its best-time label at the
        // start of the run.
        if (minutes >= 0) {
            prefs.setInt("minutes", minutes);
            prefs.setInt("seconds", seconds);
        }
        load();
        // Taken after load(), so that runTo counts frames of the run and not of the engine.
        started = engine.frameCount();
    }
    FinishWallEndless& wall() { return the<FinishWallEndless>(); }
    std::string clock() { return wall().textTime->text; }
    // Runs frames until the run has lasted `frames` frames.
    void runTo(std::int64_t frames) {
        // The argument is a total, not a step: runTo(30) and then runTo(3576) steps 3546 frames.
        // Targets must therefore not go backwards on the same Clock, or the step would be
        // negative.
        step(static_cast<int>(frames - static_cast<std::int64_t>(engine.frameCount() - started)));
    }
    // Rounds to the nearest frame, so a time just short of a second stays short of it: 59.99 s is
    // 3599.4 and gives 3599 frames, one before the full minute.
    void runToSeconds(double seconds) { runTo(std::llround(seconds * kFramesPerSecond)); }
    // Collects the balloons that carry the earn mark, leaving out destroyed objects that the scene
    // may still list. The pointers belong to the scene and should not be followed once their
    // balloon is destroyed.
    std::vector<BallonControl4Endless*> marked() {
        std::vector<BallonControl4Endless*> out;
        for (GameObject* o : scene().objects()) {
            auto* b = o->live() ? o->get<BallonControl4Endless>() : nullptr;
            if (b && b->Earncoin) out.push_back(b);
        }
        return out;
    }
    // Gives an empty list when no best is stored, which keeps "nothing stored" apart from a stored
    // 0:0.
    std::vector<std::string> stored() {
        if (!prefs.has("minutes")) return {};
        return {std::to_string(prefs.getInt("minutes")), std::to_string(prefs.getInt("seconds"))};
    }
    GameObject* balloonTemplate = nullptr;
    std::uint64_t started = 0;
};

TEST(EndlessClock, ShowsWholeMinutesAndSecondsRoundedDownAndNeverWraps) {
    const struct {
        std::int64_t frames;
        const char* shown;
    } cases[] = {
        {1, "00:00"},      {30, "00:00"},     {3576, "00:59"},  // 59.6 s
        {3599, "00:59"},   {3600, "01:00"},   {4500, "01:15"},    {215999, "59:59"},
        {216000, "60:00"}, {216300, "60:05"}, {360000, "100:00"},
    };
    Clock c(999, 0);  // never beaten here: the test stays out of the way
    // One run serves all rows, so their frame counts must rise. The last row is 360000 / 60 = 6000
    // s, shown as 100:00 because minutes do not roll over into hours.
    for (const auto& t : cases) {
        c.runTo(t.frames);
        EXPECT_EQ(c.clock(), t.shown) << t.frames << " frames";
        // The run's game time, exactly: no drift after an hour of frames.
        EXPECT_NEAR(c.wall().CurrentTime, double(t.frames) / kFramesPerSecond, 1e-9) << t.frames;
    }
}

TEST(EndlessClock, ASetTimeCarriesOnFromThereAndANonNumberIsDropped) {
    Clock c(99, 0);
    c.runTo(60);
    // Half a second short of the hour: 30 frames add 0.5 s and land on 3600. The clock must add to
    // the value it finds here, not derive it from the frames since the start.
    c.wall().CurrentTime = 3599.5;
    c.step(30);
    EXPECT_EQ(c.clock(), "60:00");
    EXPECT_NEAR(c.wall().CurrentTime, 3600, 1e-9);
    // NaN would stick through every later addition. The expected value is the last good time,
    // 3600, plus one frame.
    c.wall().CurrentTime = std::nan("");
    c.step();
    EXPECT_NEAR(c.wall().CurrentTime, 3600 + 1.0 / 60, 1e-9);
}

TEST(EndlessBest, TheRunBeatsTheBestOnceItHasLastedAsLongInWholeTime) {
    // Both times are compared as total seconds, not minutes and seconds apart: 2:30 is 150 s, so
    // 3:00 wins although its seconds part is smaller. A stored 0:60 counts as 60 s and is replaced
    // by 1:0 when the run reaches it.
    const struct {
        std::int32_t minutes, seconds;  // stored best; negative: none stored
        const char* label;
        double clock;  // seconds the run has lasted
        std::vector<std::string> stored;
        bool marked;
    } cases[] = {
        {-1, 0, "0:0", 0.5, {"0", "0"}, true},  // a fresh store is beaten at once
        {2, 30, "2:30", 149.9, {"2", "30"}, false}, {2, 30, "2:30", 150, {"2", "30"}, true},
        {2, 30, "2:30", 180, {"3", "0"}, true},  // 3:00 has lasted longer than 2:30
        {2, 30, "2:30", 190, {"3", "10"}, true},    {0, 45, "0:45", 44.99, {"0", "45"}, false},
        {0, 45, "0:45", 70, {"1", "10"}, true},     // every second from 0:45 on, not 45 to 59
        {0, 60, "0:60", 59.9, {"0", "60"}, false},  // a best an older clock stored
        {0, 60, "0:60", 60, {"1", "0"}, true},      {2, 5, "2:5", 125, {"2", "5"}, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string("best ") + t.label + " at " + std::to_string(t.clock) + " s");
        // A new Clock for each row, so that a best stored by one row cannot reach the next.
        Clock c(t.minutes, t.seconds);
        EXPECT_EQ(c.wall().textBestTime->text, t.label);
        c.runToSeconds(t.clock);
        EXPECT_EQ(c.stored(), t.stored);
        EXPECT_EQ(c.marked().size(), t.marked ? 1u : 0u);
        EXPECT_EQ(c.wall().textBestTime->text, t.label);  // written only at the start
    }
}

TEST(EndlessBest, OnceBeatenEveryFrameStoresTheClockAndLogsTwoLines) {
    Clock c(1, 0);
    // Frame 3599, the last one before the best of 1:0 is reached, so the log must still be empty.
    c.runToSeconds(59.99);
    EXPECT_TRUE(c.engine.log().takeNew().empty());
    c.runToSeconds(60);
    // takeNew hands over the lines added since the last call, so this sees the single frame that
    // reached 60 s: the seconds line first, then the minutes line.
    EXPECT_EQ(c.engine.log().takeNew(), (std::vector<std::string>{"0 saniye", "1 dakika"}));
    c.runToSeconds(67);
    const auto lines = c.engine.log().takeNew();
    // From 60 s to 67 s are 7 * 60 = 420 frames with two lines each, 840 in all.
    EXPECT_EQ(lines.size(), 2u * 7 * kFramesPerSecond);
    // An ASSERT, because the next line indexes from the end and would read out of bounds on a
    // shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "7 saniye");
    EXPECT_EQ(lines.back(), "1 dakika");
    EXPECT_EQ(c.stored(), (std::vector<std::string>{"1", "7"}));
}

TEST(EndlessBest, WithNoBalloonInPlayNothingIsStoredOrLoggedButTheClockRuns) {
    // With no stored best the run would beat it on its first frame, so the missing balloon is what
    // holds the store and the log back.
    Clock c(-1, 0, 0);
    c.runToSeconds(5);
    EXPECT_EQ(c.clock(), "00:05");
    EXPECT_TRUE(c.stored().empty());
    EXPECT_TRUE(c.engine.log().takeNew().empty());
    // A balloon comes: that very frame stores and marks.
    c.scene().instantiate(*c.balloonTemplate, {0, 0, 0});
    // This is frame 301, still 5 whole seconds, hence the stored 0:5.
    c.step();
    EXPECT_EQ(c.stored(), (std::vector<std::string>{"0", "5"}));
    EXPECT_EQ(c.marked().size(), 1u);
}

TEST(EndlessBest, OneBalloonAtATimeCarriesTheMark) {
    Clock c(-1, 0, 3);
    // Ten frames that each beat the missing best must still leave one mark among the three
    // balloons, not hand out a new one per frame.
    c.step(10);
    const auto marked = c.marked();
    ASSERT_EQ(marked.size(), 1u);
    // With the marked balloon gone, the mark must pass to one of the two left. The old pointer is
    // afterwards compared as an address and not followed.
    c.scene().destroy(marked.front()->object());
    c.step(10);
    ASSERT_EQ(c.marked().size(), 1u);
    EXPECT_NE(c.marked().front(), marked.front());
}

// --- The "Endless-Scene" ----------------------------------------------------------------

// An endless run with 100 coins, two bombs and the sound on, against a best time of 99:00 that it
// does not reach, so that no balloon carries the earn mark unless a test gives it.
struct EndlessRun : Endless {
    explicit EndlessRun(std::int32_t current = 1, std::int32_t max = 1) {
        // Coins and level progress go into the store before load(), like the settings below, so
        // that the scene starts with them.
        storeLevel(*this, 100, current, max);
        prefs.setText("On", "On");
        prefs.setInt("Bomb", 2);
        prefs.setInt("minutes", 99);
        prefs.setInt("seconds", 0);
        load();
    }
    Sounds& sounds() { return the<Sounds>(); }
    void pause() { click("Pause"); }
    // Looks the object up by id, which is still valid to ask about after the object itself has
    // been destroyed.
    bool alive(std::uint64_t id) { return scene().object(id) != nullptr; }
};

TEST(EndlessScene, StartsRunningWithTheClockTheBestTimeAndTheControlsOfAPlayScene) {
    EndlessRun r;
    EXPECT_TRUE(r.the<Spawner>().gameState);
    EXPECT_EQ(r.the<FinishWallEndless>().textTime->text, "00:00");
    // The best-time label has no leading zeros, so 99 minutes and 0 seconds read "99:0", while the
    // running clock pads both parts.
    EXPECT_EQ(r.the<FinishWallEndless>().textBestTime->text, "99:0");
    EXPECT_EQ(r.the<MenuManager>().txtPause->text, "||");
    EXPECT_EQ(r.the<SaveLoad>().Coin->text, "100");
    for (const char* button :
         {"Menu", "Pause", "Quit", "BombCount button", "ThunderCount button"}) {
        EXPECT_NE(r.scene().findButton(button), nullptr) << button;
    }
    // Checked before the Menu click, which replaces the scene the balloon lives in.
    GameObject* balloon = r.nextBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_NE(balloon->get<BallonControl4Endless>(), nullptr);
    EXPECT_LT(balloon->position().y, -6.75f);  // it comes from below the view
    r.click("Menu");
    EXPECT_EQ(r.scene().name(), "Menu");
}

TEST(EndlessBalloon, PaysFiveCoinsOnlyWhenPoppedWithTheEarnMark) {
    enum class Way { Pop, Escape, Clearing };
    const struct {
        bool marked;
        Way way;
        std::int32_t coins;  // of 100
    } cases[] = {{false, Way::Pop, 100},
                 {true, Way::Pop, 105},
                 {true, Way::Escape, 90},  // the escape's penalty, and nothing paid
                 {true, Way::Clearing, 100}};
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.marked ? "marked, " : "unmarked, ") + "way " +
                     std::to_string(int(t.way)));
        EndlessRun r;
        GameObject* balloon = r.nextBalloon();
        ASSERT_NE(balloon, nullptr);
        // The id is taken first, because each of the three ways removes the balloon.
        const auto id = balloon->id();
        // Set by hand: the best of 99:00 is out of reach, so the wall marks nothing itself.
        balloon->get<BallonControl4Endless>()->Earncoin = t.marked;
        switch (t.way) {
            case Way::Pop:
                r.pop(*balloon);
                break;
            case Way::Escape:
                r.escape(*balloon);
                break;
            case Way::Clearing:
                r.the<GameManager>().Bomb();
                // The bomb clears after a second, so this waits 60 frames and one more.
                r.step(61);
                break;
        }
        EXPECT_FALSE(r.alive(id));
        EXPECT_EQ(r.coins(), t.coins);
        EXPECT_EQ(r.the<SaveLoad>().Coin->text, std::to_string(t.coins));
        // The pop sound belongs to a tap: neither an escape nor a clearing may play it.
        EXPECT_EQ(r.sounds().balloonclick->plays(), t.way == Way::Pop ? 1 : 0);
    }
}

TEST(EndlessBalloon, WhilePausedItStandsStillAndATapDoesNothing) {
    EndlessRun r;
    GameObject* balloon = r.nextBalloon();
    ASSERT_NE(balloon, nullptr);
    // Marked, so that a tap getting through the pause would show as 105 coins.
    balloon->get<BallonControl4Endless>()->Earncoin = true;
    r.pause();
    // Read after the pause began, so the comparison below can ask for the exact same height.
    const float y = balloon->position().y;
    r.pop(*balloon);
    r.step(30);
    EXPECT_TRUE(r.alive(balloon->id()));
    EXPECT_EQ(balloon->position().y, y);
    EXPECT_EQ(r.coins(), 100);
    EXPECT_EQ(r.sounds().balloonclick->plays(), 0);
}

TEST(EndlessBalloon, EachKindRisesItsSpeedEveryFrameAsATwoDimensionalPoint) {
    EndlessRun r;
    const Spawner& spawner = r.the<Spawner>();
    for (const Ref<GameObject>* kind : {&spawner.ballon0, &spawner.ballon1, &spawner.ballon2,
                                        &spawner.ballon3, &spawner.ballon4}) {
        // The depth of 0.5 is there to be lost: a move as a two-dimensional point sets z to 0 and
        // leaves x alone.
        GameObject& balloon = *r.scene().instantiate(*kind->get(), {4, -3, 0.5f});
        const float speed = balloon.get<BallonControl4Endless>()->speed;
        r.step(60);
        // The tolerance covers the rounding of 60 float additions. At a speed of 0.05, for
        // example, -3 would rise to 0.
        EXPECT_NEAR(balloon.position().y, -3 + 60 * speed, 1e-4f) << kind->get()->name();
        EXPECT_EQ(balloon.position().x, 4);
        EXPECT_EQ(balloon.position().z, 0);
    }
    // The default speed is 3 units a second at 60 frames a second.
    EXPECT_FLOAT_EQ(BallonControl4Endless().speed * 60, 3);
}

TEST(EndlessBalloon, ABombItDropsClearsTheFieldASecondLater) {
    EndlessRun r;
    const GameObject& original = *r.the<Spawner>().ballon0.get();
    auto effects = [&] {
        int n = 0;
        for (GameObject* o : r.scene().objects()) n += o->live() && o->get<SpecialDestroy>();
        return n;
    };
    // The drop is a matter of chance, so balloons are popped until the first effect appears, with
    // 500 tries as the limit.
    for (int i = 0; i < 500 && effects() == 0; ++i) {
        r.pop(*r.scene().instantiate(original, {0, 0, 0}));
    }
    ASSERT_GT(effects(), 0) << "no pop dropped a power-up";
    // Lists the balloons in play when the bomb drops. Ones that spawn during the wait are not in
    // it and may survive.
    std::vector<std::uint64_t> inPlay;
    for (GameObject* o : r.balloons()) inPlay.push_back(o->id());
    r.step(61);
    for (const auto id : inPlay) EXPECT_FALSE(r.alive(id));
    EXPECT_EQ(effects(), 0);
}

TEST(EndlessWall, EveryEscapeCostsThePenaltyWhateverTheProgressAndThePause) {
    const struct {
        std::int32_t current, max;
        bool paused;
    } cases[] = {{1, 1, false}, {2, 7, false}, {0, 0, false}, {63, 64, false}, {2, 7, true}};
    // The penalty is a flat 10 coins, 100 to 90, for each progress pair, including 0 of 0. The
    // last row shows that a pause does not suspend it.
    for (const auto& t : cases) {
        SCOPED_TRACE(std::to_string(t.current) + " of " + std::to_string(t.max) +
                     (t.paused ? ", paused" : ""));
        EndlessRun r(t.current, t.max);
        GameObject* balloon = r.nextBalloon();
        ASSERT_NE(balloon, nullptr);
        if (t.paused) r.pause();
        const auto id = balloon->id();
        r.escape(*balloon);
        EXPECT_FALSE(r.alive(id));
        EXPECT_EQ(r.coins(), 90);
        EXPECT_EQ(r.sounds().balloonlost->plays(), 1);
    }
}

TEST(EndlessWall, TakesACoinPickupAsAnEscapeAndLetsOtherTagsPass) {
    for (const char* tag : {"bonus1", "Untagged"}) {
        SCOPED_TRACE(tag);
        EndlessRun r;
        // The coin is the template a balloon itself refers to, so the test uses the same pickup
        // that play does.
        const GameObject& coinTemplate =
            *r.the<Spawner>().ballon0->get<BallonControl4Endless>()->bonus1.get();
        GameObject& coin = *r.scene().instantiate(coinTemplate, {0, 8, 0});
        // The same object at the same place with another tag, so the tag alone decides whether the
        // wall takes it.
        coin.setTag(tag);
        const auto id = coin.id();
        r.step();
        const bool taken = std::string(tag) == "bonus1";
        EXPECT_EQ(r.alive(id), !taken);
        EXPECT_EQ(r.coins(), taken ? 90 : 100);
        EXPECT_EQ(r.sounds().balloonlost->plays(), taken ? 1 : 0);
    }
}

// The run's clock counts only play: however play stops (the pause, the quit question, a lost
// focus, an interstitial), ten minutes away move neither the clock nor the stored best, and
// write no best-time line; once play runs again the clock goes on from where it stood.
TEST(EndlessScene, WhilePlayDoesNotRunTheClockAndTheStoredBestStandStill) {
    struct Case {
        const char* what;
        const char* store;  // the best time stored before the run
        const char* stop;
        const char* resume;
    };
    // "MenuManager.Pause" and the Pause button toggle, so the same command stops and resumes play.
    // With a best of 1:0, a clock that ran on during the 600 seconds would pass it and change the
    // store.
    const Case cases[] = {
        {"the pause, a fresh store", "", "call MenuManager.Pause", "call MenuManager.Pause"},
        {"the pause, best 1:0", "prefs set minutes int 1\nprefs set seconds int 0\n", "click Pause",
         "click Pause"},
        {"the quit question", "", "click Quit", "click Stay"},
        {"focus lost", "", "app focus-lost", "click Pause"},
        {"an interstitial", "",
         "ads fill interstitial\nset AdsInterstitial.reklamBelirmeAni 0\nframes 2", "ads close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Prints five results: log, dump, dump, log, dump. The first log takes the lines written
        // before the stop, so the one at index 3 covers just the 600 seconds away.
        const Driven run =
            drive(std::string(c.store) + "load Endless-Scene\nseconds 3\n" + c.stop +
                  "\nlog\ndump\nseconds 600\ndump\nlog\n" + c.resume + "\nseconds 2\ndump\n");
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(run.printed.size(), 5u);
        const Json& stopped = run.printed[1];
        const Json& away = run.printed[2];
        const Json& back = run.printed[4];
        EXPECT_FALSE(away["components"]["Spawner"]["gameState"]);
        const Json& wall = away["components"]["FinishWallEndless"];
        const double played = stopped["components"]["FinishWallEndless"]["CurrentTime"];
        // The tolerance leaves room for the extra frames of a stop, such as the two the
        // interstitial row runs, about 0.03 s.
        EXPECT_NEAR(played, 3, 0.1);
        EXPECT_NEAR(wall["CurrentTime"].get<double>(), played, 1e-6);
        EXPECT_EQ(wall["textTime"]["text"], "00:03");
        EXPECT_EQ(away["prefs"]["minutes"], stopped["prefs"]["minutes"]);
        EXPECT_EQ(away["prefs"]["seconds"], stopped["prefs"]["seconds"]);
        EXPECT_EQ(run.printed[3], Json({{"log", Json::array()}})) << "no best-time line";
        EXPECT_TRUE(back["components"]["Spawner"]["gameState"]);
        EXPECT_NEAR(back["components"]["FinishWallEndless"]["CurrentTime"].get<double>(),
                    played + 2, 0.1);
        EXPECT_EQ(back["components"]["FinishWallEndless"]["textTime"]["text"], "00:05");
    }
}

// The driver on the game's own scenes: a fresh run, 75 seconds, a marked pop, an escape.
TEST(EndlessScene, TheDriverSeesTheClockTheStoreAndTheCoins) {
    Headless h(gameScenes(), sharedClips());
    std::vector<Json> printed;
    Driver driver(h.engine, [&](const Json& j) { printed.push_back(j); });
    // Runs a script on the same driver and returns the last JSON printed, so the scene and the
    // store carry over from one call to the next.
    auto play = [&](const std::string& script) {
        std::istringstream in(script);
        std::ostringstream errors;
        EXPECT_EQ(driver.runScript(in, errors), 0) << errors.str();
        return printed.empty() ? Json() : printed.back();
    };
    Json d = play("load Endless-Scene\ndump");
    EXPECT_EQ(d["components"]["FinishWallEndless"]["textBestTime"]["text"], "0:0");
    d = play("seconds 75\ndump");
    EXPECT_EQ(d["components"]["FinishWallEndless"]["textTime"]["text"], "01:15");
    // No best was stored, so the run has been beating it all along and the store follows the
    // clock: 75 s is 1:15.
    EXPECT_EQ(d["prefs"]["minutes"], 1);
    EXPECT_EQ(d["prefs"]["seconds"], 15);

    // Looks for one balloon with the mark and one without; 0 stands for none found.
    std::uint64_t marked = 0, other = 0;
    for (GameObject* o : h.scene().findWithTag("Enemy")) {
        const auto* b = o->get<BallonControl4Endless>();
        if (!b) continue;
        (b->Earncoin ? marked : other) = o->id();
    }
    ASSERT_NE(marked, 0u);
    ASSERT_NE(other, 0u);
    // Sets the coins to a known 100, whatever escapes cost in the 75 seconds before; the marked
    // pop then pays 5.
    d = play("prefs set Coin int 100\ntap " + std::to_string(marked) + "\ndump");
    EXPECT_EQ(d["prefs"]["Coin"], 105);
    // Puts the unmarked balloon at the wall's height, where one frame makes it an escape: 105 - 10
    // = 95.
    d = play("move " + std::to_string(other) + " 0 8\nframes 1\ndump");
    EXPECT_EQ(d["prefs"]["Coin"], 95);
}

}  // namespace
}  // namespace skypop
