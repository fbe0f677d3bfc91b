// The driver: scripts played against the fixture scenes in-process, and the skypop-cli
// binary for its options, exit codes, error lines and the store it leaves behind.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/script/Driver.hpp"
#include "app/script/Dump.hpp"
#include "fixtures/FixtureScenes.hpp"
#include "platform/Engine.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "scenes/Scenes.hpp"

// Checks a script driver at two levels. The in-process tests play script text through a Session,
// which joins a headless engine on fixture scenes to a Driver and keeps the JSON it prints, and
// then compare fields of those dumps. The command-line tests start the built binary with its
// streams sent to files or pipes and look at exit code, output, error text and the SQLite store
// left behind. Time moves only when a script line runs frames, so dumps taken back to back
// describe the same moment, and scripts played on one Session continue from where the last one
// stopped.
extern char** environ;

namespace skypop {
namespace {

namespace fs = std::filesystem;

// The canvas point of the fixture's Pause button, (200, 70), in world units.
constexpr float kPauseX = -9.5f;
// The pair agrees with a canvas centred on (960, 540) at 80 canvas units to one world unit: (200 -
// 960) / 80 = -9.5 and (540 - 70) / 80 = 5.875. Both values are exact in binary, so writing them
// into a script as text loses nothing.
constexpr float kPauseY = 5.875f;

// Uses the same three names and build indices that the game's own registry is tested for below.
// Indices 1 and 2 share one builder, so a test can tell those two scenes apart by name but not by
// their contents.
SceneRegistry fixtureScenes() {
    SceneRegistry scenes;
    scenes.classes(fixtureClasses());
    scenes.add("Menu", 0, buildMenuFixture);
    scenes.add("Game", 1, buildPlayFixture);
    scenes.add("Endless-Scene", 2, buildPlayFixture);
    return scenes;
}

// Synthesised once: the game's clips take a while to make in a debug build.
const ClipBank& cachedClips() {
    // A function-local static is built on the first call and lives until the process ends, so the
    // reference handed to every Session stays valid however many sessions come and go.
    static const ClipBank clips = gameClips();
    return clips;
}

// Leaves the other engine options at their defaults, so sessions built with two different seeds
// differ in nothing else.
EngineOptions withSeed(std::uint32_t seed) {
    EngineOptions options;
    options.seed = seed;
    return options;
}

// One driver over the fixture scenes with an in-memory store; what it prints is kept.
struct Session : Headless {
    // The base class is built before the members, so the engine already exists when the driver
    // member below takes a reference to it.
    explicit Session(std::uint32_t seed = 1)
        : Headless(fixtureScenes(), cachedClips(), withSeed(seed)) {}

    // The exit code of the script; its error lines go to `errors`.
    int run(const std::string& script, std::string* errors = nullptr) {
        // Each call hands the driver a fresh stream, and line numbers in error texts start again
        // at 1. The engine and driver carry over, so a scene loaded by one call is still there for
        // the next.
        std::istringstream in(script);
        std::ostringstream err;
        const int code = driver.runScript(in, err);
        if (errors) *errors = err.str();
        return code;
    }

    // Grows over the whole session and is not cleared between scripts, so tests that index it
    // count from the first thing printed. It is declared before the driver because the driver's
    // callback writes to it.
    std::vector<Json> printed;
    // The callback holds a pointer to this Session, so a Session has to stay where it was built: a
    // copied or moved one would have a driver still printing into the old object.
    Driver driver{engine, [this](const Json& j) { printed.push_back(j); }};
};

// Keeps the order in which the object yields its keys. Tests compare the whole list, so a key that
// is added, dropped or moved to another place fails them.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// Returns a reference into the dump passed in, so that dump must outlive the result. When several
// objects share a name, as balloons do, the first in the list wins, which is the oldest because
// objects are listed in creation order.
const Json& objectNamed(const Json& dump, const std::string& name) {
    static const Json none;
    for (const Json& o : dump["objects"]) {
        if (o["name"] == name) return o;
    }
    // Records the failure without leaving the test, since a function that returns a value cannot
    // use the ASSERT macros. The caller then receives a null that lives as long as the program.
    ADD_FAILURE() << "no object named " << name;
    return none;
}

// Returns copies in dump order, so element 0 is the oldest match. Being copies, they remain usable
// after the dump is gone, which is why callers may pass a temporary dump.
std::vector<Json> tagged(const Json& dump, const std::string& tag) {
    std::vector<Json> out;
    for (const Json& o : dump["objects"]) {
        if (o["tag"] == tag) out.push_back(o);
    }
    return out;
}

// Looks by id because the copies of one template share both name and tag; the id is what tells
// whether one particular balloon is still there.
bool hasObject(const Json& dump, std::uint64_t id) {
    const Json& objects = dump["objects"];
    return std::any_of(objects.begin(), objects.end(),
                       [&](const Json& o) { return o["id"] == id; });
}

// The test framework makes a new fixture object for each test, so every test starts with its own
// session at frame 0, with no scene loaded and an empty store.
class DriverTest : public ::testing::Test {
protected:
    void play(const std::string& script) {
        std::string errors;
        // A failed ASSERT leaves only this helper, not the test that called it. The test is marked
        // as failed with the driver's error text and then carries on.
        ASSERT_EQ(s.run(script, &errors), 0) << errors;
    }
    Json dump() {
        const auto before = s.printed.size();
        play("dump");
        // Nothing is added when the script stops before its dump line, for instance on a failed
        // play or after the game has quit. A null is returned then, so an older dump is not
        // mistaken for the current one.
        if (s.printed.size() != before + 1) return Json();
        return s.printed.back();
    }
    // Gives a reference into the dump it receives, so keep that dump in a variable for as long as
    // the result is used.
    const Json& wall(const Json& d) { return d["components"]["FixtureWall"]; }

    Session s;
};

// With no scene the dump still has its full set of keys, with null, zero or empty values, so a
// reader of the output need not test for missing ones. The order of the keys is part of the check.
TEST_F(DriverTest, DumpBeforeAnyLoadShowsNoScene) {
    const Json d = dump();
    EXPECT_EQ(keysOf(d), (std::vector<std::string>{"scene", "frame", "time", "prefs", "components",
                                                   "objects", "audio", "ads"}));
    EXPECT_TRUE(d["scene"].is_null());
    EXPECT_EQ(d["frame"], 0);
    EXPECT_EQ(d["time"], 0.0);
    EXPECT_EQ(d["prefs"], Json::object());
    EXPECT_EQ(d["components"], Json::object());
    EXPECT_EQ(d["objects"], Json::array());
    EXPECT_EQ(d["audio"], Json::object());
    EXPECT_EQ(keysOf(d["ads"]), (std::vector<std::string>{"inits", "banners", "interstitials",
                                                          "rewarded", "onScreen"}));
}

TEST_F(DriverTest, LoadBuildsAndStartsTheSceneInOneFrame) {
    play("load Menu");
    const Json d = dump();
    EXPECT_EQ(d["scene"], "Menu");
    // Building the scene and running its start handlers take one frame together, so a script that
    // loads and dumps straight away already sees a started scene at frame 1.
    EXPECT_EQ(d["frame"], 1);
    // The menu's start handler has run: its music plays.
    EXPECT_EQ(d["components"]["FixtureMenu"]["music"],
              (Json{{"name", "Music"}, {"playing", true}, {"loop", true}, {"plays", 1}}));
    EXPECT_EQ(d["audio"]["Music"], (Json{{"playing", true}, {"loop", true}, {"plays", 1}}));
}

TEST_F(DriverTest, ObjectsAreListedInCreationOrderWithWhatTheyShow) {
    play("load Menu");
    const Json d = dump();
    const Json& first = d["objects"].front();
    // The expected object borrows the id from the actual one because the test does not fix its
    // value. Everything else, including the set of keys, has to match.
    EXPECT_EQ(first, (Json{{"id", first["id"]},
                           {"name", "MenuManager"},
                           {"tag", ""},
                           {"active", true},
                           {"inHierarchy", true},
                           {"x", 0.0},
                           {"y", 0.0},
                           {"components", {"FixtureMenu"}},
                           {"sprite", nullptr}}));
    // Starting from 0 with a strict comparison demands that ids are above zero and rise from one
    // object to the next. Gaps are allowed, since objects that are not listed may have taken ids
    // too.
    std::uint64_t last = 0;
    for (const Json& o : d["objects"]) {
        EXPECT_GT(o["id"].get<std::uint64_t>(), last);
        last = o["id"];
    }
    EXPECT_EQ(objectNamed(d, "Sky")["sprite"], "sky");
    EXPECT_EQ(objectNamed(d, "PnlMain")["sprite"], "panel");
    EXPECT_EQ(objectNamed(d, "Play")["sprite"], "button");
    EXPECT_EQ(objectNamed(d, "Play")["components"], (Json{"Layout", "Button"}));
    EXPECT_TRUE(objectNamed(d, "TxtTitle")["sprite"].is_null());
}

TEST_F(DriverTest, ComponentsListTheGameClassesByNameWithFieldsInBindOrder) {
    // The second of play matters: it lets the spawner make one balloon, and that balloon carries
    // the FixturePopper this test expects among the components.
    play("load Game\nseconds 1");
    const Json d = dump();
    EXPECT_EQ(keysOf(d["components"]),
              (std::vector<std::string>{"FixturePopper", "FixtureSpawner", "FixtureWall"}));
    // Unlike the classes, which come in alphabetical order here, the fields are not sorted: count
    // is followed by popped and running, and the references to other objects come last.
    EXPECT_EQ(keysOf(wall(d)),
              (std::vector<std::string>{"count", "popped", "running", "title", "txtCount",
                                        "pnlPause", "btnPause", "sound"}));
    EXPECT_EQ(wall(d)["txtCount"], (Json{{"text", "0"}, {"drawn", true}}));
    // The way a reference is shown depends on what it points to: a text gives its words and
    // whether it is drawn, an object its name and active flags, a button its name and image.
    EXPECT_EQ(wall(d)["pnlPause"],
              (Json{{"name", "PnlPause"}, {"active", false}, {"inHierarchy", false}}));
    EXPECT_EQ(wall(d)["btnPause"], (Json{{"name", "Pause"}, {"image", "button"}}));
}

TEST_F(DriverTest, TemplatesStayOutAndTheirCopiesAreListed) {
    play("load Game");
    // Right after the load the balloon template exists for the spawner to copy, yet no object
    // tagged Enemy may be listed. The first one appears once a copy has been made.
    EXPECT_TRUE(tagged(dump(), "Enemy").empty());
    play("seconds 1");
    const Json d = dump();
    const auto balloons = tagged(d, "Enemy");
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0]["name"], "Balloon");
    EXPECT_EQ(balloons[0]["sprite"], "balloon_red");
    EXPECT_EQ(balloons[0]["components"], (Json{"SpriteRenderer", "Collider", "FixturePopper"}));
    EXPECT_GT(balloons[0]["y"].get<double>(), -7.5);  // it has risen since it was made
    EXPECT_EQ(d["components"]["FixtureSpawner"]["spawned"], 1);
}

TEST_F(DriverTest, FramesAndSecondsAdvanceGameTime) {
    play("frames 3");
    // At the default rate of 60 frames a second, 3 frames make 3 / 60 = 0.05 seconds. No scene is
    // loaded here, so the clock runs without one.
    EXPECT_EQ(dump()["time"], 0.05);
    play("seconds 0.5");
    // Half a second is 0.5 * 60 = 30 frames, on top of the 3 already played.
    EXPECT_EQ(dump()["frame"], 33);
    // 0.01 seconds is 0.6 of a frame and is rounded up to one, so a short wait in a script still
    // lets something happen. An exact zero, tried next, plays no frame at all.
    play("seconds 0.01");  // less than a frame still takes one
    EXPECT_EQ(dump()["frame"], 34);
    play("seconds 0\nframes 0");
    EXPECT_EQ(dump()["frame"], 34);
}

TEST_F(DriverTest, ClickRunsTheButtonsOperationInOneFrame) {
    play("load Menu\nclick Play\nclick Play");
    const Json d = dump();
    // One frame for the load and one for each click. Because a click plays its own frame, the
    // script needs no frames line before it can see the result.
    EXPECT_EQ(d["frame"], 3);
    EXPECT_EQ(d["components"]["FixtureMenu"]["clicks"], 2);
    EXPECT_EQ(d["components"]["FixtureMenu"]["txtClicks"]["text"], "2");
}

TEST_F(DriverTest, ClickOpensTheSceneItsButtonNames) {
    play("load Menu\nclick Levels");
    // The dump follows the click directly, so the change of scene has to be complete within the
    // click's own frame.
    EXPECT_EQ(dump()["scene"], "Game");
    play("load Menu\nclick Endless");
    EXPECT_EQ(dump()["scene"], "Endless-Scene");
}

TEST_F(DriverTest, EscapesAreCountedShownAndHeard) {
    play("load Game\nseconds 8");
    const Json d = dump();
    // The number of escapes depends on the random course of play, so the test does not fix it. It
    // takes the count once and requires the text shown, the sounds played and the balloons left to
    // agree with it.
    const int escapes = wall(d)["count"];
    EXPECT_GE(escapes, 1);
    EXPECT_EQ(wall(d)["txtCount"]["text"], std::to_string(escapes));
    EXPECT_EQ(d["audio"]["PopSound"]["plays"], escapes);
    const int spawned = d["components"]["FixtureSpawner"]["spawned"];
    // Nothing is tapped in this run, so a balloon can leave only by escaping. With 5 spawned and 2
    // escaped, for example, 3 must still be listed.
    EXPECT_EQ(tagged(d, "Enemy").size(), static_cast<std::size_t>(spawned - escapes));
}

TEST_F(DriverTest, TapTagPopsTheOldestBalloon) {
    // 2.2 seconds is long enough for the fixture to make at least two balloons. With a single one
    // the test could not tell the oldest from any other.
    play("load Game\nseconds 2.2");
    const auto before = tagged(dump(), "Enemy");
    ASSERT_GE(before.size(), 2u);
    play("tap-tag Enemy");
    const Json d = dump();
    EXPECT_FALSE(hasObject(d, before[0]["id"]));
    EXPECT_TRUE(hasObject(d, before[1]["id"]));
    EXPECT_EQ(wall(d)["popped"], 1);
}

TEST_F(DriverTest, TapPopsTheBalloonWithThatId) {
    play("load Game\nseconds 2.2");
    const auto before = tagged(dump(), "Enemy");
    ASSERT_GE(before.size(), 2u);
    // The JSON text of a number is its plain digits, so it can go straight into the script. The
    // second balloon is chosen here so that a tap which merely took the oldest would fail.
    play("tap " + before[1]["id"].dump());
    const Json d = dump();
    EXPECT_TRUE(hasObject(d, before[0]["id"]));
    EXPECT_FALSE(hasObject(d, before[1]["id"]));
}

TEST_F(DriverTest, TapAtPopsTheBalloonUnderThePoint) {
    play("load Game\nseconds 1");
    const Json balloon = tagged(dump(), "Enemy").at(0);
    // The point comes from a dump, and no frame runs between that dump and this line, so the
    // balloon is still where the text says.
    play("tap-at " + balloon["x"].dump() + " " + balloon["y"].dump());
    const Json d = dump();
    EXPECT_FALSE(hasObject(d, balloon["id"]));
    EXPECT_EQ(wall(d)["popped"], 1);
}

TEST_F(DriverTest, TapAtTriesTheInterfaceFirst) {
    play("load Game\nseconds 1");
    const Json balloon = tagged(dump(), "Enemy").at(0);
    std::ostringstream script;
    // Puts the balloon exactly under the Pause button, so one tap point has two possible takers.
    // The assertions then show that the button reacted and the balloon did not.
    script << "move " << balloon["id"] << " " << kPauseX << " " << kPauseY << "\n"
           << "tap-at " << kPauseX << " " << kPauseY;
    play(script.str());
    const Json d = dump();
    EXPECT_TRUE(hasObject(d, balloon["id"]));  // the button took the tap
    EXPECT_EQ(wall(d)["popped"], 0);
    EXPECT_EQ(wall(d)["running"], false);
    EXPECT_EQ(objectNamed(d, "PnlPause")["active"], true);
}

TEST_F(DriverTest, MovedObjectMeetsTheWallInTheNextFrame) {
    play("load Game\nseconds 1");
    const Json balloon = tagged(dump(), "Enemy").at(0);
    // A move changes the position without playing a frame. The dump that follows therefore shows
    // the balloon at its new place with the wall's count still 0, and contact is noticed in the
    // next frame.
    play("move " + balloon["id"].dump() + " 2.5 7");
    Json d = dump();
    const Json& moved = objectNamed(d, "Balloon");
    EXPECT_EQ(moved["x"], 2.5);
    EXPECT_EQ(moved["y"], 7.0);
    EXPECT_EQ(wall(d)["count"], 0);
    play("frames 1");
    // Replacing the dump ends the life of what the reference named moved points to, so its checks
    // have to come before this line.
    d = dump();
    EXPECT_FALSE(hasObject(d, balloon["id"]));
    EXPECT_EQ(wall(d)["count"], 1);
}

TEST_F(DriverTest, SetWritesEachKindOfBoundFieldAtOnce) {
    struct Case {
        std::string line, cls, field;
        Json shown;
    };
    // The title case shows that a text value takes the rest of the line, spaces included. The
    // fractions 0.25 and 1.5 have exact binary forms, so they can be compared without a tolerance.
    const Case cases[] = {
        {"set FixtureWall.count 41", "FixtureWall", "count", 41},
        {"set FixtureWall.count -7", "FixtureWall", "count", -7},
        {"set FixtureWall.running false", "FixtureWall", "running", false},
        {"set FixtureWall.title Two words here", "FixtureWall", "title", "Two words here"},
        {"set FixtureSpawner.interval 0.25", "FixtureSpawner", "interval", 0.25},
        {"set FixturePopper.speed 1.5", "FixturePopper", "speed", 1.5},
    };
    // A balloon must be alive before the last case can set a field of FixturePopper, hence the
    // second of play.
    play("load Game\nseconds 1");
    const Json frame = dump()["frame"];
    for (const Case& c : cases) {
        play(c.line);
        const Json d = dump();
        EXPECT_EQ(d["components"][c.cls][c.field], c.shown) << c.line;
        // A set takes effect without playing a frame, so a script can change several fields and
        // have the game see them all at once in the next frame.
        EXPECT_EQ(d["frame"], frame) << c.line;
    }
}

TEST_F(DriverTest, SetFieldChangesPlay) {
    // Shows that a written field steers the game and is not just echoed in the dump: balloons
    // stand still while running is false and rise again once it is true.
    play("load Game\nseconds 1\nset FixtureWall.running false");
    const Json before = tagged(dump(), "Enemy").at(0);
    play("frames 30");
    EXPECT_EQ(tagged(dump(), "Enemy").at(0)["y"], before["y"]);
    play("set FixtureWall.running true\nframes 30");
    EXPECT_GT(tagged(dump(), "Enemy").at(0)["y"].get<double>(), before["y"].get<double>());
}

TEST_F(DriverTest, CallRunsTheOperationInOneFrame) {
    play("load Game\ncall FixtureWall.Add 5");
    Json d = dump();
    // Frame 1 is the load and frame 2 the call. A call plays a frame so that whatever the
    // operation sets off has happened before the next script line.
    EXPECT_EQ(d["frame"], 2);
    EXPECT_EQ(wall(d)["count"], 5);
    EXPECT_EQ(wall(d)["txtCount"]["text"], "5");
    play("call FixtureWall.Add -2\ncall FixtureWall.Pause");
    d = dump();
    EXPECT_EQ(wall(d)["count"], 3);
    EXPECT_EQ(wall(d)["running"], false);
    EXPECT_EQ(wall(d)["pnlPause"],
              (Json{{"name", "PnlPause"}, {"active", true}, {"inHierarchy", true}}));
    // This text's place in the hierarchy follows the pause panel's state: opening the panel is
    // enough to make it count as active in the scene.
    EXPECT_EQ(objectNamed(d, "TxtPaused")["inHierarchy"], true);
}

TEST_F(DriverTest, PrefsAreWrittenAndCommittedAtOnce) {
    play("prefs set Name text Ada  Lovelace\nprefs set Coin int 12\nprefs set Coin int -3");
    // Clean straight after the writes, although the script played no frame: the prefs command
    // commits on its own and does not wait for the commit that goes with a frame. The second write
    // to Coin replaces the first, and the double space in the name survives.
    EXPECT_FALSE(s.prefs.dirty());
    EXPECT_EQ(dump()["prefs"], (Json{{"Coin", -3}, {"Name", "Ada  Lovelace"}}));
}

TEST_F(DriverTest, LogPrintsTheLinesWrittenSinceTheLastLog) {
    s.engine.log().write("first");
    s.engine.log().write("second");
    // The second log prints an empty list because each log starts where the last one ended. That
    // position is kept across scripts, so the line written afterwards comes out alone.
    play("log\nlog");
    s.engine.log().write("third");
    play("log");
    ASSERT_EQ(s.printed.size(), 3u);
    EXPECT_EQ(s.printed[0], (Json{{"log", {"first", "second"}}}));
    EXPECT_EQ(s.printed[1], (Json{{"log", Json::array()}}));
    EXPECT_EQ(s.printed[2], (Json{{"log", {"third"}}}));
}

// Only a tail of the log is kept: memory stays flat however long the game logs, a `log` still
// shows every kept line once, and says how many it could no longer show.
TEST_F(DriverTest, LogKeepsABoundedTailAndCountsWhatItDropped) {
    // Five times the kept amount makes the log drop old lines more than once, and the extra 17
    // keep the total off a multiple of that amount.
    constexpr std::size_t kWritten = 5 * Log::kKeptLines + 17;
    for (std::size_t i = 0; i < kWritten; ++i) {
        s.engine.log().write("line " + std::to_string(i));
        // The buffer may grow to twice the number of kept lines before it is cut back. The limit
        // is checked after every write, not just at the end.
        ASSERT_LE(s.engine.log().lines().size(), 2 * Log::kKeptLines);
    }
    play("log");
    s.engine.log().write("after");
    play("log\nlog");
    ASSERT_EQ(s.printed.size(), 3u);
    const Json& first = s.printed[0];
    const auto shown = first["log"].size();
    EXPECT_GE(shown, Log::kKeptLines);
    EXPECT_EQ(first["dropped"].get<std::size_t>() + shown, kWritten);
    EXPECT_EQ(first["log"].back(), "line " + std::to_string(kWritten - 1));
    EXPECT_EQ(first["log"].front(), "line " + std::to_string(kWritten - shown));
    // The whole object is compared, so this also requires that the dropped key is absent when
    // nothing was lost since the last log.
    EXPECT_EQ(s.printed[1], (Json{{"log", {"after"}}}));
    EXPECT_EQ(s.printed[2], (Json{{"log", Json::array()}}));
}

TEST_F(DriverTest, AdsCommandsPlayTheNetworksPart) {
    auto banner =
        s.engine.ads().createBanner("unit-banner", AdSize::ScreenWide, BannerPosition::Top);
    banner->load({});
    auto advert = s.engine.ads().createInterstitial("unit-full");
    int closed = 0;
    advert->onClosed([&] { ++closed; });
    advert->load({});
    // One command answers the waiting load of both adverts. Filling a banner does not show it, so
    // its shows count stays at 0 in the dump below.
    play("ads fill all");
    Json d = dump();
    EXPECT_EQ(d["ads"]["banners"], (Json{{{"unit", "unit-banner"},
                                          {"position", "top"},
                                          {"loads", 1},
                                          {"shows", 0},
                                          {"destroyed", false}}}));
    EXPECT_EQ(
        d["ads"]["interstitials"],
        (Json{{{"unit", "unit-full"}, {"state", "loaded"}, {"shows", 0}, {"subscriptions", 1}}}));
    // Showing takes effect at once, before any frame, so the dump can name the advert that covers
    // the screen. Closing differs: the game hears of it one frame later.
    advert->show();
    EXPECT_EQ(dump()["ads"]["onScreen"], "interstitial");
    play("ads close");
    EXPECT_EQ(closed, 0);  // the event reaches the game at the next frame
    play("frames 1");
    EXPECT_EQ(closed, 1);
    d = dump();
    EXPECT_TRUE(d["ads"]["onScreen"].is_null());
    EXPECT_EQ(d["ads"]["interstitials"][0]["state"], "closed");
}

TEST_F(DriverTest, FrontEndsAddTheirOwnCommands) {
    std::string seen;
    // A command returns nothing when it succeeds, or the reason when it does not. The driver puts
    // the line number before that reason and ends the script with 2. The arguments arrive trimmed
    // and without the trailing comment.
    s.driver.addCommand("screenshot", [&](std::string_view args) -> std::optional<std::string> {
        if (args.empty()) return "usage: screenshot FILE";
        // The arguments come as a view of text owned by the driver, so they are copied to be
        // looked at after the call.
        seen = std::string(args);
        return std::nullopt;
    });
    play("screenshot shots/menu.png   # after the menu");
    EXPECT_EQ(seen, "shots/menu.png");
    std::string errors;
    EXPECT_EQ(s.run("\nscreenshot", &errors), 2);
    EXPECT_EQ(errors, "line 2: usage: screenshot FILE\n");
}

TEST_F(DriverTest, CommentsAndBlankLinesAreSkipped) {
    // Mixes indented comments, lines of nothing but white space, Windows line ends and a comment
    // after a command. Two frames and one dump are all that should remain.
    play("  # setting up\n\n\t\r\nframes 2 # two of them\n  dump  \r\n");
    ASSERT_EQ(s.printed.size(), 1u);
    EXPECT_EQ(s.printed[0]["frame"], 2);
}

TEST_F(DriverTest, QuittingTheGameEndsTheScript) {
    // Quitting is a normal end, so the script still returns 0, which play requires. The dump line
    // is there to show that nothing runs after the quit.
    play("load Menu\nclick Quit\ndump");
    EXPECT_TRUE(s.engine.quitRequested());
    EXPECT_TRUE(s.printed.empty());
}

TEST_F(DriverTest, AnInterruptStopsALongRunBetweenFrames) {
    // The driver asks this between frames. Ten million frames would take far too long to play, so
    // the test finishes quickly only if the question is asked inside the loop and not just between
    // script lines.
    s.driver.setInterrupt([this] { return s.engine.frameCount() >= 10; });
    play("frames 10000000\ndump");
    EXPECT_EQ(s.engine.frameCount(), 10u);
    EXPECT_TRUE(s.printed.empty());
}

TEST(DriverSeed, TheSeedDecidesWhereBalloonsRise) {
    // The return type is deduced as a plain value, so the coordinate is copied out before the
    // temporary list and the session it came from are destroyed.
    auto firstX = [](std::uint32_t seed) {
        Session s(seed);
        EXPECT_EQ(s.run("load Game\nseconds 1\ndump"), 0);
        return tagged(s.printed.at(0), "Enemy").at(0)["x"];
    };
    EXPECT_EQ(firstX(7), firstX(7));
    EXPECT_NE(firstX(7), firstX(8));
}

// Every kind of bad line: the run stops there with exit code 2 and `line N: reason`.
TEST(DriverBadLines, StopTheRunAndNameTheLine) {
    struct Case {
        std::string script;
        int line;
        std::string reason;
    };
    const Case cases[] = {
        {"jump", 1, "unknown command 'jump'"},
        {"# first\n\nload Nowhere", 3, "unknown scene 'Nowhere'"},
        {"load", 1, "usage: load SCENE"},
        {"load Menu Game", 1, "usage: load SCENE"},
        {"load Menu\nset Nope.x 1", 2, "unknown class 'Nope'"},
        {"load Menu\ncall Nope.Go", 2, "unknown class 'Nope'"},
        {"load Menu\nset FixtureMenu.nothing 1", 2, "FixtureMenu has no field 'nothing'"},
        {"load Menu\ncall FixtureMenu.Fly", 2, "FixtureMenu has no operation 'Fly'"},
        {"load Menu\ncall FixtureMenu", 2, "expects Class.Op, not 'FixtureMenu'"},
        {"load Menu\ncall", 2, "usage: call Class.Op [ARG]"},
        {"load Menu\ncall FixtureMenu.Open", 2, "FixtureMenu.Open takes one integer argument"},
        {"load Menu\ncall FixtureMenu.Open 1 2", 2, "FixtureMenu.Open takes one integer argument"},
        {"load Menu\ncall FixtureMenu.Open one", 2, "'one' is not a 32-bit integer"},
        {"load Menu\ncall FixtureMenu.Open 1.5", 2, "'1.5' is not a 32-bit integer"},
        {"load Menu\ncall FixtureMenu.Press 3", 2, "FixtureMenu.Press takes no argument"},
        {"load Menu\ncall FixtureWall.Pause", 2, "no live FixtureWall in the scene"},
        {"load Menu\nset FixtureWall.count 1", 2, "no live FixtureWall in the scene"},
        {"load Game\nset FixtureWall.count lots", 2,
         "FixtureWall.count expects a 32-bit integer, not 'lots'"},
        {"load Game\nset FixtureWall.running yes", 2,
         "FixtureWall.running expects true or false, not 'yes'"},
        {"load Game\nset FixtureSpawner.interval soon", 2,
         "FixtureSpawner.interval expects a number from -1000000 to 1000000, not 'soon'"},
        {"load Game\nset FixtureWall.txtCount 3", 2,
         "FixtureWall.txtCount is a reference set up by the scene"},
        {"load Game\nset FixtureWall.count", 2, "usage: set Class.field VALUE"},
        {"load Menu\ntap 9999", 2, "no object 9999"},
        {"load Menu\ntap one", 2, "'one' is not an object id"},
        {"load Menu\ntap", 2, "usage: tap ID"},
        {"load Menu\nmove 9999 0 0", 2, "no object 9999"},
        {"load Menu\nmove 1 0", 2, "usage: move ID X Y"},
        {"load Menu\nmove 1 zero 0", 2, "'zero' is not a coordinate"},
        {"load Menu\ntap-tag Enemy", 2, "no live object tagged 'Enemy'"},
        {"load Menu\ntap-at 1 north", 2, "'north' is not a coordinate"},
        {"load Menu\ntap-at 1", 2, "usage: tap-at X Y"},
        {"load Menu\nclick Nothing", 2, "no active button 'Nothing'"},
        {"load Game\nclick TxtCount", 2, "no active button 'TxtCount'"},
        {"load Menu\nclick", 2, "usage: click NAME"},
        {"frames ten", 1, "'ten' is not a frame count"},
        {"frames -5", 1, "'-5' is not a frame count"},
        {"frames 1 2", 1, "usage: frames N"},
        {"seconds -1", 1, "'-1' is not a number of seconds"},
        {"seconds nan", 1, "'nan' is not a number of seconds"},
        {"prefs set Coin int many", 1, "'many' is not a 32-bit integer"},
        {"prefs set Coin int 2147483648", 1, "'2147483648' is not a 32-bit integer"},
        {"prefs set Coin real 3", 1, "usage: prefs set KEY int V | prefs set KEY text T"},
        {"prefs get Coin", 1, "usage: prefs set KEY int V | prefs set KEY text T"},
        {"prefs set Coin int", 1, "usage: prefs set KEY int V | prefs set KEY text T"},
        {"ads fill nothing", 1, "ads fill: "},
        {"ads fail banner", 1, "usage: ads fail KIND MESSAGE"},
        {"ads close", 1, "ads close: "},
        {"ads reward coins 5", 1, "ads reward: "},
        {"ads reward coins five", 1, "'five' is not an amount"},
        {"ads leave", 1, "ads leave: "},
        {"ads", 1, "usage: ads fill|fail|close|reward|leave ..."},
        {"ads fill banner 0", 1, "'0' is not an advert's place (1, 2, ...)"},
        {"ads fill banner 1", 1, "ads fill: no banner 1 (the network lists 0)"},
        {"ads fill all 1", 1, "ads fill: a place names one advert of one kind, not of 'all'"},
        {"ads fill banner 1 2", 1, "usage: ads fill KIND [N]"},
        {"app", 1, "usage: app focus-lost|focus-regained|back"},
        {"app asleep", 1, "usage: app focus-lost|focus-regained|back"},
        {"pointer-down 10", 1, "usage: pointer-down X Y"},
        {"pointer-up 10 down", 1, "'down' is not a canvas coordinate from -1000000 to 1000000"},
        {"recording seed 1", 1, "usage: recording seed N frame-rate HZ ads manual|auto"},
        {"recording seed -1 frame-rate 60 ads auto", 1, "'-1' is not a seed"},
        {"recording seed 1 frame-rate 0 ads auto", 1, "'0' is not a frame rate from 0.1 to 1000"},
        {"recording seed 1 frame-rate 60 ads sometimes", 1,
         "'sometimes' is not an ad network mode"},
        {"load Menu\nrecording seed 1 frame-rate 60 ads auto", 2,
         "recording comes first, before any other line"},
        {"prefs set Coin int 3\nrecording seed 1 frame-rate 60 ads auto", 2,
         "recording comes first, before any other line"},
        {"tap-at 0 0", 1, "no scene is loaded to tap in (load SCENE first)"},
        {"dump all", 1, "usage: dump"},
        {"log more", 1, "usage: log"},
    };
    for (const Case& c : cases) {
        // A new session for each case keeps one case's scene and prefs away from the next. The
        // recording cases depend on it, as that command is accepted only before any other line has
        // run.
        Session s;
        std::string errors;
        // The dump added after the bad line is a marker: if the run went on, it would leave
        // something in the printed list.
        EXPECT_EQ(s.run(c.script + "\ndump", &errors), 2) << c.script;
        const std::string expected = "line " + std::to_string(c.line) + ": " + c.reason;
        EXPECT_EQ(errors.substr(0, expected.size()), expected) << c.script;
        EXPECT_EQ(errors.back(), '\n') << c.script;
        EXPECT_TRUE(s.printed.empty()) << c.script;  // nothing after the bad line ran
    }
}

// Every number a script gives is finite and in its stated range; the reason names the range.
TEST(DriverBadNumbers, AreBadLinesThatStateTheRange) {
    struct Case {
        std::string line, reason;
    };
    const std::string field = " expects a number from -1000000 to 1000000, not ";
    const std::string coordinate = " is not a coordinate from -1000000 to 1000000";
    // The limit is the frame budget divided by the rate: 10000000 / 60 = 166666.666 when cut to
    // three decimals. The case 166666.667 asks for 10000000.02 frames and is refused.
    const std::string seconds =
        " is not a number of seconds from 0 to 166666.666 (10000000 frames)";
    // Cases sit just past an edge or far beyond what the type can hold. 18446744073709551615 still
    // fits 64 unsigned bits but exceeds the frame limit, 18446744073709551616 no longer fits, and
    // 1e999 is too large for a double.
    const Case cases[] = {
        {"frames 18446744073709551615",
         "'18446744073709551615' is not a frame count from 0 to 10000000"},
        {"frames 99999999999999999999999", "'99999999999999999999999' is not a frame count"},
        {"frames 10000001", "'10000001' is not a frame count from 0 to 10000000"},
        {"seconds 1e30", "'1e30'" + seconds},
        {"seconds 166666.667", "'166666.667'" + seconds},
        {"seconds inf", "'inf'" + seconds},
        {"seconds -0.5", "'-0.5'" + seconds},
        {"set FixturePopper.speed nan", "FixturePopper.speed" + field + "'nan'"},
        {"set FixturePopper.speed -inf", "FixturePopper.speed" + field + "'-inf'"},
        {"set FixturePopper.speed 1e7", "FixturePopper.speed" + field + "'1e7'"},
        {"set FixtureSpawner.interval 1e999", "FixtureSpawner.interval" + field + "'1e999'"},
        {"tap-at 1e30 0", "'1e30'" + coordinate},
        {"tap-at 0 nan", "'nan'" + coordinate},
        {"move 1 0 -1000001", "'-1000001'" + coordinate},
        {"ads reward coins inf", "'inf' is not an amount from -1000000000 to 1000000000"},
        {"ads reward coins 1e10", "'1e10' is not an amount from -1000000000 to 1000000000"},
        {"call FixtureWall.Add 2147483648", "'2147483648' is not a 32-bit integer"},
        {"set FixtureWall.count -2147483649",
         "FixtureWall.count expects a 32-bit integer, not '-2147483649'"},
        {"prefs set Coin int 9999999999", "'9999999999' is not a 32-bit integer"},
        {"tap 18446744073709551616", "'18446744073709551616' is not an object id"},
    };
    for (const Case& c : cases) {
        Session s;
        std::string errors;
        EXPECT_EQ(s.run("load Game\nseconds 1\n" + c.line + "\ndump", &errors), 2) << c.line;
        EXPECT_EQ(errors.substr(0, errors.find('\n')).substr(0, 8 + c.reason.size()),
                  "line 3: " + c.reason)
            << c.line;
        EXPECT_TRUE(s.printed.empty()) << c.line;
    }
}

// The frame budget of `seconds` follows the frame rate: a tenth of a frame a second allows
// ten times the seconds of one frame a second.
TEST(DriverBadNumbers, TheLongestSecondsFollowTheFrameRate) {
    Session s;
    // With frames of 10 seconds the budget of 10000000 frames covers 100000000 seconds, so one
    // second more is refused with that number in the message.
    s.engine.setFrameDuration(10);
    std::string errors;
    EXPECT_EQ(s.run("seconds 100000001", &errors), 2);
    EXPECT_EQ(errors,
              "line 1: '100000001' is not a number of seconds from 0 to 100000000 "
              "(10000000 frames)\n");
    // The longest permitted wait is accepted, but playing it out would take ten million frames.
    // The interrupt ends it after three, and an interrupted run still returns 0.
    s.driver.setInterrupt([&] { return s.engine.frameCount() >= 3; });
    EXPECT_EQ(s.run("seconds 100000000"), 0);
}

// A run killed mid-frame-loop leaves a store that opens and holds the values of one
// committed frame: two keys written in the same frame still agree.
TEST(DriverCrash, KillingTheRunKeepsTheLastCommittedFrame) {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/skypop-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const fs::path file = folder / "prefs.sqlite";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        SceneRegistry scenes = fixtureScenes();
        const ClipBank& clips = cachedClips();
        RecordingAudioDevice audio(clips);
        // Opened after the fork, in the child alone, because an SQLite connection must not be
        // carried from one process into another.
        const auto store = openSqlitePrefStore(file);
        Engine engine(scenes, *store, audio);
        Driver driver(engine, [&](const Json& j) {
            // Written straight to the pipe, with no buffer in between, so the parent receives the
            // line while the child is still running. Leaving through _exit keeps the child from
            // running the test program's own shutdown.
            const std::string line = jsonLine(j) + "\n";
            if (write(pipeFds[1], line.data(), line.size()) < 0) _exit(3);
        });
        // The dump tells the parent how far play has come, and the ten million frames after it
        // make sure the child is still busy in its frame loop when the kill arrives.
        std::istringstream script(
            "load Game\ncall FixtureWall.Record\nframes 200\ndump\nframes 10000000\n");
        std::ostringstream errors;
        driver.runScript(script, errors);
        _exit(4);  // the parent kills the run long before this
    }
    // While the parent held its own copy of the write end, a child that died early would leave the
    // read below waiting forever, because a pipe reports its end only when the last writer has
    // closed.
    close(pipeFds[1]);
    std::string line;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    // A child that ended by itself with code 3 or 4 stops the test here, since the store would
    // then tell nothing about being killed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    const Json printed = Json::parse(line);
    const int shown = printed["prefs"]["FixtureTicks"];
    EXPECT_EQ(shown, 201);  // the call's frame and 200 more
    {
        const auto store = openSqlitePrefStore(file);
        const std::int32_t ticks = store->getInt("FixtureTicks");
        // The child plays on between printing its dump and being killed, so the file may hold a
        // later frame than the one shown. It must not hold an earlier one, as the printed frame
        // had been committed.
        EXPECT_GE(ticks, shown);
        // The game writes the count as a number and as text in the same frame. If a kill could
        // land between the two and keep only one, they would differ here.
        EXPECT_EQ(store->getText("FixtureTicksText"), std::to_string(ticks));
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;  // nothing moved aside
    }
    fs::remove_all(folder);
}

TEST(Scenes, AreRegisteredByNameAndBuildIndex) {
    // Scripts load scenes by name while the order goes by build index, so changing either affects
    // existing scripts. The fixture registry at the top repeats these pairs.
    const SceneRegistry scenes = gameScenes();
    EXPECT_EQ(scenes.nameOf(0), "Menu");
    EXPECT_EQ(scenes.nameOf(1), "Game");
    EXPECT_EQ(scenes.nameOf(2), "Endless-Scene");
}

TEST(FixtureScenes, EveryButtonNamesAnOperationThatExists) {
    // Each scene is built directly, without a load, so no start handler or frame runs. The session
    // is needed only for its engine and its table of classes.
    for (const SceneBuilder& build :
         {SceneBuilder(buildMenuFixture), SceneBuilder(buildPlayFixture)}) {
        Session s;
        Scene scene(s.engine, "Check", 0);
        build(scene);
        for (const GameObject* o : scene.objects()) {
            const Button* b = o->get<Button>();
            if (!b) continue;
            for (const std::string& binding : b->onClick) {
                const auto dot = binding.find('.');
                const auto space = binding.find(' ');
                const ClassInfo* cls = s.engine.classes().byName(binding.substr(0, dot));
                ASSERT_NE(cls, nullptr) << binding;
                // For "FixtureMenu.Open 1" the dot is at 11 and the space at 16, so 16 - 11 - 1 =
                // 4 characters from position 12 give "Open". Without an argument there is no
                // space, the length becomes huge, and substr stops at the end of the text.
                const MethodInfo* m = cls->method(binding.substr(dot + 1, space - dot - 1));
                ASSERT_NE(m, nullptr) << binding;
                // An argument must be present exactly when the operation takes one, so both a
                // missing and a surplus number in a button's binding are caught.
                EXPECT_EQ(m->takesInt, space != std::string::npos) << binding;
            }
        }
        // The scene was made here and not loaded by the engine, so the test takes it down itself
        // while the engine it refers to still exists.
        scene.teardown();
    }
}

#ifdef SKYPOP_CLI

// The binary run on a script given on standard input, with its outputs captured.
struct CliRun {
    int status = -1;  // the exit code, or -1 when it did not exit
    std::string out, err;
};

// Reads in binary so that bytes are compared as they were written. A file that cannot be opened
// gives an empty text.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Json> jsonLines(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    // Every line is parsed by itself, which holds the binary to one complete JSON value a line.
    // The newline at the end of the output does not add an empty entry.
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
}

// Each test gets a temporary folder for its scripts, captured streams and data folder. Runs within
// one test share it: the captured files are overwritten by the next run, while a store left in the
// folder is found again.
class CliTest : public ::testing::Test {
protected:
    CliTest() {
        char pattern[] = "/tmp/skypop-cli-XXXXXX";
        if (mkdtemp(pattern)) dir = pattern;
    }
    ~CliTest() override {
        std::error_code ignored;
        // The overload with an error code is used because an exception leaving a destructor would
        // end the whole test program.
        fs::remove_all(dir, ignored);
    }

    // The data folder is always this test's own, so no run touches the user's store.
    CliRun run(std::vector<std::string> args, const std::string& input) {
        const fs::path in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
        // The temporary stream is flushed and closed at the end of this statement, so the input
        // file is complete before the binary starts reading it.
        std::ofstream(in, std::ios::binary) << input;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Input comes from a file, so the binary meets the end of its script and cannot hang
        // waiting for more. These actions are carried out in the new process; the test program's
        // own streams stay as they are.
        posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        args.insert(args.begin(), SKYPOP_CLI);
        std::vector<char*> argv;
        // The array holds pointers into the strings of args, so args must not change from here
        // until the process has been started. The null that follows marks the end of the list.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir / "data").string(),
                                        "HOME=" + dir.string()};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // The two names set above are left out of the copy. Otherwise the environment would
            // hold them twice, and which value the binary saw would depend on how it looks them
            // up.
            if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("HOME=")) {
                env.push_back(entry);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        CliRun result;
        const int spawned =
            posix_spawn(&pid, SKYPOP_CLI, &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        // posix_spawn returns an error number when it fails, and there is then no process to wait
        // for. The status stays at -1, which no test expects.
        if (spawned != 0) return result;
        int status = 0;
        waitpid(pid, &status, 0);
        // A run ended by a signal has no exit code and also keeps -1, so a crash cannot pass for
        // an exit with 2.
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        result.out = readAll(out);
        result.err = readAll(err);
        return result;
    }

    fs::path dir;
};

TEST_F(CliTest, BadOptionsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string said;  // part of the message, when it matters
    };
    const std::string rates = "expects frames a second from 0.1 to 1000";
    const std::string seeds = "expects a seed from 0 to 4294967295";
    // The numeric cases stand on either side of the limits: 0.05 and 1000.5 are outside 0.1 to
    // 1000, and 4294967296 is one more than the largest 32-bit seed. The words nan and inf parse
    // as numbers in many readers, so they are tried as well.
    const Case cases[] = {
        {{"--prefs", "x.sqlite", "--memory"}, ""},
        {{"--ads", "sometimes"}, ""},
        {{"--frame-rate", "0"}, rates + ", not '0'"},
        {{"--frame-rate", "fast"}, rates},
        {{"--frame-rate", "nan"}, rates},
        {{"--frame-rate", "inf"}, rates},
        {{"--frame-rate", "1e300"}, rates},
        {{"--frame-rate", "0.05"}, rates},
        {{"--frame-rate", "1000.5"}, rates},
        {{"--seed", "seven"}, seeds},
        {{"--seed", "-1"}, seeds},
        {{"--seed", "4294967296"}, seeds},
        {{"--prefs", ""}, "--prefs: expects a file name, not an empty text"},
        {{""}, "SCRIPT: expects a file name, not an empty text"},
        {{"--memory=no"}, "memory was given a disallowed flag override"},
        {{"--memory=false"}, "memory was given a disallowed flag override"},
        {{"--bogus"}, ""},
        {{"--prefs"}, ""},
        {{"one.txt", "two.txt"}, ""},
    };
    for (const Case& c : cases) {
        const std::string shown = c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0];
        const CliRun r = run(c.args, "dump\n");
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_FALSE(r.err.empty()) << shown;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << shown << ": " << r.err;
        // The script given to every run is a single dump, so empty output shows that the option
        // was refused before any script line was played.
        EXPECT_TRUE(r.out.empty()) << shown;
    }
    // The default store would be created under this folder. Its absence after all the runs means
    // that options are checked before a store is opened.
    EXPECT_FALSE(fs::exists(dir / "data")) << "a bad option touched the player's store";
}

// Bad lines against the game itself: each stops the run with its reason, which quotes no more
// than a few hundred bytes of the line however long it is.
TEST_F(CliTest, BadLinesAgainstTheGameSayWhyInAFewWords) {
    // Ten million digits serve both as an endless name and as a number out of range, so the same
    // text can be put into each kind of message.
    const std::string huge(10'000'000, '7');
    struct Case {
        std::string script, said;
    };
    const Case cases[] = {
        {"tap-at 0 0", "line 1: no scene is loaded to tap in (load SCENE first)"},
        {"load Game\nset LevelsUp.Star nonsense",
         "line 2: LevelsUp.Star expects a sprite id the game draws, not 'nonsense'"},
        {"jump" + huge, "line 1: unknown command 'jump777"},
        {"load Game\nset FinishWall.count " + huge,
         "line 2: FinishWall.count expects a 32-bit integer, not '777"},
        {"load Game\nset Spawner.spawnspeed " + huge,
         "line 2: Spawner.spawnspeed expects a number"},
        {"load Game\nset Spawner.gameState " + huge,
         "line 2: Spawner.gameState expects true or false"},
        {"load Game\ncall FinishWall." + huge, "line 2: FinishWall has no operation '777"},
        {"load Game\nclick " + huge, "line 2: no active button '777"},
        {"tap-tag " + huge, "line 1: no live object tagged '777"},
        {"frames " + huge, "line 1: '777"},
        {"ads fill " + huge, "line 1: ads fill: unknown advert kind '777"},
        {"ads fill " + huge + " 1", "line 1: ads fill: "},
    };
    for (const Case& c : cases) {
        const std::string shown = c.script.substr(0, 60);
        const CliRun r = run({"--memory"}, c.script + "\ndump\n");
        EXPECT_EQ(r.status, 2) << shown;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the expected text. The expected quotes have no closing mark
        // because the driver shortens what it repeats.
        EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << shown << ": " << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 400u) << shown;
        EXPECT_TRUE(r.out.empty()) << shown;
    }
    // An id the art draws is taken.
    const CliRun r = run({"--memory"}, "load Game\nset LevelsUp.Star star_unlit\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(jsonLines(r.out).at(0)["components"]["LevelsUp"]["Star"], "star_unlit");
}

TEST_F(CliTest, HelpSaysWhereTheCommandsAreAndTheCommandListsThem) {
    const CliRun options = run({"--help"}, "");
    EXPECT_EQ(options.status, 0);
    EXPECT_NE(options.out.find("run the command help"), std::string::npos) << options.out;
    const CliRun r = run({"--memory"}, "help\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json help = jsonLines(r.out).at(0)["help"];
    // The scenes are compared as a whole and in order, while the commands below are only looked up
    // one by one, so adding a command does not break this test.
    EXPECT_EQ(help["scenes"], (Json{"Menu", "Game", "Endless-Scene"}));
    std::vector<std::string> forms;
    for (const Json& c : help["commands"]) {
        forms.push_back(c["command"]);
        EXPECT_FALSE(c["effect"].get<std::string>().empty()) << c;
    }
    for (const char* form : {"load SCENE", "frames N", "seconds T", "tap ID", "tap-tag TAG",
                             "tap-at X Y", "click NAME", "call Class.Op [ARG]",
                             "set Class.field VALUE", "move ID X Y", "dump", "log", "help"}) {
        EXPECT_NE(std::find(forms.begin(), forms.end(), form), forms.end()) << form;
    }
}

// Output that cannot be written ends the run with 2 rather than claiming success.
TEST_F(CliTest, AFailedWriteToStandardOutputExitsWithTwo) {
    // On Linux every write to this device fails as if the disk were full, which makes it possible
    // to test a failing output without filling one.
    const fs::path full = "/dev/full";
    if (!fs::exists(full)) GTEST_SKIP() << "no /dev/full here";
    const fs::path in = dir / "script.txt";
    std::ofstream(in) << "dump\nframes 5\ndump\n";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int out = open(full.c_str(), O_WRONLY);
        const int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Codes 100 and 101 mark a failed setup and a failed exec. They differ from the 2 that the
        // test waits for, so neither can be taken for the driver's own answer.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(100);
        // The argument list of execl must end with a null of pointer type. It is a variadic
        // function, so the compiler cannot convert a bare null by itself, hence the cast.
        execl(SKYPOP_CLI, SKYPOP_CLI, "--memory", in.c_str(), static_cast<char*>(nullptr));
        _exit(101);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(readAll(dir / "stderr.txt"), "skypop-cli: cannot write to standard output\n");
}

// Under a file size limit a write past it fails like a full disk: the driver says so and
// exits 2, where the signal that comes with it used to end the run without a word.
TEST_F(CliTest, OutputPastTheFileSizeLimitExitsWithTwo) {
    const fs::path in = dir / "script.txt", out = dir / "stdout.txt";
    std::ofstream script(in);
    script << "load Game\n";
    for (int i = 0; i < 20; ++i) script << "dump\n";  // some 13 KB each
    // Closing writes the whole script to disk before the binary opens it, and leaves no buffered
    // text that the fork would duplicate.
    script.close();
    // 64 KB is passed at about the fifth of the twenty dumps, so some complete lines are written
    // before the limit strikes in the middle of one.
    constexpr rlim_t kLimit = 64 * 1024;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit limit{kLimit, kLimit};
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || err < 0 || dup2(o, 1) < 0 || dup2(err, 2) < 0) _exit(100);
        // Set in the child, so the test program keeps its own limit. It survives the exec and
        // therefore applies to the binary.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        execl(SKYPOP_CLI, SKYPOP_CLI, "--memory", in.c_str(), static_cast<char*>(nullptr));
        _exit(101);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(readAll(dir / "stderr.txt"), "skypop-cli: cannot write to standard output\n");
    // The write that crosses the limit is carried out as far as it fits, so the file ends exactly
    // at 65536 bytes.
    EXPECT_EQ(fs::file_size(out), kLimit);
    const std::string written = readAll(out);
    // Only the text up to and including the first newline is parsed, because the last line was cut
    // off and is not valid JSON.
    EXPECT_GE(jsonLines(written.substr(0, written.find('\n') + 1)).size(), 1u);
}

TEST_F(CliTest, AScriptThatCannotBeReadIsABadOption) {
    fs::create_directory(dir / "folder");
    // A folder exists and can even be opened for reading on Linux, so it needs a check and a
    // message of its own, apart from the one for a missing file.
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "missing.txt", "skypop-cli: script cannot read '" + (dir / "missing.txt").string()},
        {dir / "folder", "skypop-cli: script '" + (dir / "folder").string() + "' is a folder"},
    };
    for (const auto& [script, said] : cases) {
        const CliRun r = run({"--memory", script.string()}, "");
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_EQ(r.err.rfind(said, 0), 0u) << r.err;
    }
}

TEST_F(CliTest, ABadLineStopsTheRunWithItsNumber) {
    const CliRun r = run({"--memory"}, "frames 2\ndump\n# now a typo\njump\ndump\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "line 4: unknown command 'jump' (help lists them)\n");
    const auto lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["frame"], 2);
}

TEST_F(CliTest, RunsAScriptFileAndPrintsOneObjectPerLine) {
    std::ofstream(dir / "play.txt") << "frames 3\ndump\nlog\n";
    const CliRun r = run({"--memory", (dir / "play.txt").string()}, "");
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["frame"], 3);
    EXPECT_EQ(lines[1], (Json{{"log", Json::array()}}));
}

TEST_F(CliTest, FrameRateSetsTheFrameDuration) {
    const CliRun r = run({"--memory", "--frame-rate", "30"}, "frames 45\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // 45 frames at 30 a second make 1.5 seconds, whereas the default rate would give 0.75. The
    // value is exact in binary, so plain equality is enough.
    EXPECT_EQ(jsonLines(r.out).at(0)["time"], 1.5);
}

TEST_F(CliTest, TheSameSeedPlaysTheSameGame) {
    const std::string script = "load Game\nseconds 3\ndump\n";
    const CliRun a = run({"--memory", "--seed", "7"}, script);
    const CliRun b = run({"--memory", "--seed", "7"}, script);
    ASSERT_EQ(a.status, 0) << a.err;
    // The complete output of two separate processes is compared as text, so anything that varies
    // from run to run, such as a clock or an address in a dump, would show up here.
    EXPECT_EQ(a.out, b.out);
}

TEST_F(CliTest, PrefsWrittenBeforeABadLineStayInTheFile) {
    const std::string file = (dir / "progress.sqlite").string();
    const CliRun r =
        run({"--prefs", file}, "prefs set Coin int 40\nprefs set Name text Ada\nframes 2\nbogus\n");
    EXPECT_EQ(r.status, 2);
    {
        // The inner block closes this store before the binary runs again. If it stayed open, the
        // next run could find the store held and fall back to playing without saving.
        const auto store = openSqlitePrefStore(file);
        EXPECT_EQ(store->getInt("Coin"), 40);
        EXPECT_EQ(store->getText("Name"), "Ada");
    }
    // The next run finds them.
    const CliRun again = run({"--prefs", file}, "dump\n");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(jsonLines(again.out).at(0)["prefs"], (Json{{"Coin", 40}, {"Name", "Ada"}}));
}

// A second copy of the game on the same store shows the saved progress, says once that it will
// not save, and leaves the file to the copy that holds it.
TEST_F(CliTest, AStoreHeldByAnotherCopyShowsTheSavedProgressReadOnly) {
    const std::string file = (dir / "progress.sqlite").string();
    ASSERT_EQ(run({"--prefs", file}, "prefs set Coin int 40\nprefs set MaxLevel int 5\n").status,
              0);
    // The run helper waits for its process to end, so it cannot keep a holder alive. Two pipes
    // allow the test to send the holder lines one at a time and to see when it has answered.
    int input[2], output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        // The child gives up its copy of the parent's write end. If it kept it, its own input
        // would never report an end and the wait further down would not return.
        close(input[1]);
        close(output[0]);
        execl(SKYPOP_CLI, SKYPOP_CLI, "--prefs", file.c_str(), static_cast<char*>(nullptr));
        _exit(101);
    }
    close(input[0]);
    // With this copy closed, the read below ends if the holder dies before answering, instead of
    // blocking the test.
    close(output[1]);
    // The holder has the store once it answers a line.
    const std::string first = "load Game\nlog\n";
    ASSERT_EQ(write(input[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    char c = 0;
    // Loading prints nothing, so the first complete line is the answer to log. By then the holder
    // has its store open and is waiting for more input.
    while (read(output[0], &c, 1) == 1 && c != '\n') {
    }
    close(output[0]);
    const CliRun r = run({"--prefs", file}, "prefs set Coin int 1\ndump\n");
    const std::string done = "prefs set Coin int 41\n";
    // Sent after the second copy has finished, to show that the holder can still save. This
    // command prints nothing, which matters because the reading end of its output is already
    // closed.
    ASSERT_EQ(write(input[1], done.data(), done.size()), static_cast<ssize_t>(done.size()));
    // Closing the pipe is the end of the script for the holder, which then exits by itself with 0.
    close(input[1]);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    ASSERT_EQ(r.status, 0) << r.err;
    const Json prefs = jsonLines(r.out).at(0)["prefs"];
    EXPECT_EQ(prefs["MaxLevel"], 5);
    EXPECT_EQ(prefs["Coin"], 1);  // the run plays on with its own progress in memory
    // One newline means one message, even though the second copy both wrote a value and dumped its
    // prefs.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("another copy of the game or another program holds the saved progress"),
              std::string::npos)
        << r.err;
    const auto store = openSqlitePrefStore(file);
    EXPECT_EQ(store->getInt("Coin"), 41);  // the holder's write, not the second copy's
    EXPECT_EQ(store->getInt("MaxLevel"), 5);
}

TEST_F(CliTest, TheDefaultStoreLivesInTheUserDataFolder) {
    // Given neither a file nor the memory option, the binary follows XDG_DATA_HOME, which the
    // helper points at this test's folder. The folders below it do not exist yet, so the binary
    // has to create them.
    const CliRun r = run({}, "prefs set Coin int 9\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto store = openSqlitePrefStore(dir / "data" / "skypop" / "prefs.sqlite");
    EXPECT_EQ(store->getInt("Coin"), 9);
}

TEST_F(CliTest, TheMemoryStoreWritesNoFile) {
    const CliRun r = run({"--memory"}, "prefs set Coin int 9\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Values written to the memory store can be read back during the run, so a script behaves the
    // same with or without a file.
    EXPECT_EQ(jsonLines(r.out).at(0)["prefs"], (Json{{"Coin", 9}}));
    EXPECT_FALSE(fs::exists(dir / "data"));
}

// Every script in tests/scenarios plays to its end, printing one JSON object a line.
TEST_F(CliTest, EveryScenarioPlaysThrough) {
    int played = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(SKYPOP_SOURCE_DIR) / "tests/scenarios")) {
        if (entry.path().extension() != ".txt") continue;
        ++played;
        // The seed is fixed so that a scenario which relies on where or when balloons appear plays
        // the same way each time.
        const CliRun r = run({"--memory", "--seed", "1", entry.path().string()}, "");
        EXPECT_EQ(r.status, 0) << entry.path() << ": " << r.err;
        for (const Json& line : jsonLines(r.out)) EXPECT_TRUE(line.is_object()) << entry.path();
    }
    // Without this count the test would pass on a folder that holds no scenario at all.
    EXPECT_GT(played, 0);
}

#endif  // SKYPOP_CLI

}  // namespace
}  // namespace skypop
