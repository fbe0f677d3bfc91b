// Recordings: a game played through the engine's input, written down by the Recorder as a
// driver script and played again by the driver. The replay must run the same frames with the
// same events in each (a pop a frame late shows), and end in the same dump: for input of every
// kind a front end or a script hands over, for the auto mode's adverts answered by the worker
// thread, for a recording cut off in the middle of a line, and from a store with progress.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "TestFolder.hpp"
#include "app/script/Driver.hpp"
#include "app/script/Dump.hpp"
#include "app/script/Recorder.hpp"
#include "level/Spawner.hpp"
#include "menus/MenuManager.hpp"
#include "platform/Camera.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "scenes/GameClasses.hpp"
#include "scenes/Scenes.hpp"
#include "view/Presentation.hpp"

namespace skypop {
namespace {

class AdWatcher;
// The game's classes and the advert watcher.
using WatcherClasses = ClassList<GameClasses, AdWatcher>;

}  // namespace

template <class T>
requires WatcherClasses::holds<T>
struct EnrolledIn<T> : WatcherClasses {
};

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const ClipBank& sharedClips() {
    static const ClipBank bank = gameClips();
    return bank;
}

// What a frame did, as a front end hears it, and a digest of the whole state after it.
std::string describe(Engine& engine) {
    std::ostringstream out;
    out << "frame " << engine.frameCount() << ":";
    for (const Event& e : engine.events()) {
        out << " " << int(e.kind) << "/" << e.object << "@" << e.at.x << "," << e.at.y;
    }
    out << " state " << std::hash<std::string>()(jsonLine(dumpState(engine)));
    return out.str();
}

// Notes, as each frame begins, what the one before it did, and hands everything on to the
// recording, if any. The played game and its replay are both noted here, at the one moment
// they must agree on: after the input between two frames, before the second.
class FrameLog final : public InputListener {
public:
    FrameLog(Engine& engine, InputListener* next) : engine_(engine), next_(next) {
        engine.setInputListener(this);
    }
    ~FrameLog() override { engine_.setInputListener(nullptr); }
    void noteLast() { frames.push_back(describe(engine_)); }

    void frameBegins() override {
        if (engine_.frameCount() > 0) noteLast();
        if (next_) next_->frameBegins();
    }
    void sceneLoadAsked(std::string_view scene) override {
        if (next_) next_->sceneLoadAsked(scene);
    }
    void pointerDown(Vec2 p) override {
        if (next_) next_->pointerDown(p);
    }
    void pointerUp(Vec2 p) override {
        if (next_) next_->pointerUp(p);
    }
    void applicationEvent(AppEvent event) override {
        if (next_) next_->applicationEvent(event);
    }
    void adsFilled(std::string_view kind, std::optional<int> place) override {
        if (next_) next_->adsFilled(kind, place);
    }
    void adsFailed(std::string_view kind, std::string_view message) override {
        if (next_) next_->adsFailed(kind, message);
    }
    void adClosed() override {
        if (next_) next_->adClosed();
    }
    void adRewarded(std::string_view type, double amount) override {
        if (next_) next_->adRewarded(type, amount);
    }
    void adLeft() override {
        if (next_) next_->adLeft();
    }

    std::vector<std::string> frames;

private:
    Engine& engine_;
    InputListener* next_;
};

// The first frame the two runs disagree on, or "" when they agree.
std::string firstDifference(const std::vector<std::string>& played,
                            const std::vector<std::string>& replayed) {
    for (std::size_t i = 0; i < std::min(played.size(), replayed.size()); ++i) {
        if (played[i] != replayed[i]) return "played " + played[i] + "\nreplay " + replayed[i];
    }
    if (played.size() != replayed.size()) {
        return "played " + std::to_string(played.size()) + " frames, the replay " +
               std::to_string(replayed.size());
    }
    return "";
}

// An output that cannot seek, as a pipe.
class AppendOnly final : public std::streambuf {
public:
    std::string text;

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) text += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, std::size_t(n));
        return n;
    }
};

// Where a recording goes: a string (which can seek, as a file) or a pipe-like stream.
class Sink {
public:
    explicit Sink(bool seekable) : seekable_(seekable), pipe_(&appendOnly_) {}
    std::ostream& stream() { return seekable_ ? static_cast<std::ostream&>(string_) : pipe_; }
    std::string text() const { return seekable_ ? string_.str() : appendOnly_.text; }

private:
    bool seekable_;
    std::ostringstream string_;
    AppendOnly appendOnly_;
    std::ostream pipe_;
};

// A game played and recorded: steps and input as a front end hands them over, and driver
// lines as a script in the window runs them.
struct Played : Headless {
    Played(SceneRegistry scenes, EngineOptions options, RecordingSetup setup, bool seekable,
           const std::map<std::string, PrefValue>& store = {})
        : Headless(std::move(scenes), sharedClips(), options), sink(seekable) {
        for (const auto& [key, value] : store) {
            if (const auto* n = std::get_if<std::int32_t>(&value)) prefs.setInt(key, *n);
            if (const auto* t = std::get_if<std::string>(&value)) prefs.setText(key, *t);
        }
        prefs.commit();
        recorder = std::make_unique<Recorder>(engine, sink.stream(), setup);
        log = std::make_unique<FrameLog>(engine, recorder.get());
        driver.setRecorder(recorder.get());
    }

    void run(const std::string& line) {
        const auto error = driver.run(line);
        ASSERT_FALSE(error) << line << ": " << *error;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.step();
            view.observe(engine);
        }
    }
    Json finish() {
        log->noteLast();
        frames = log->frames;
        log.reset();
        return recorder->finish();
    }

    Sink sink;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<FrameLog> log;
    Driver driver{engine, [](const Json&) {}};
    Presentation view;
    std::vector<std::string> frames;  // once finished
};

struct Replayed {
    int code = -1;
    std::string errors;
    Json dump;  // the last one printed
    std::vector<std::string> frames;
};

// Plays the recording on a fresh engine with the driver's defaults, as skypop-cli would.
Replayed replay(const std::string& recording, SceneRegistry scenes) {
    Headless h(std::move(scenes), sharedClips());
    FrameLog log(h.engine, nullptr);
    Replayed r;
    Driver driver(h.engine, [&r](const Json& j) { r.dump = j; });
    std::istringstream in(recording);
    std::ostringstream errors;
    r.code = driver.runScript(in, errors);
    r.errors = errors.str();
    log.noteLast();
    r.frames = log.frames;
    return r;
}

// Where the scene draws the control named so, on the canvas.
Vec2 centreOf(const Scene& scene, const std::string& name) {
    const GameObject* control = scene.findByName(name);
    return control && control->get<Layout>() ? control->get<Layout>()->centre : Vec2{-1, -1};
}

Vec2 canvasOf(const GameObject& o) {
    return camera::worldToCanvas({o.position().x, o.position().y});
}

// A balloon well inside the field, where a press lands on it and nothing above it.
GameObject* pressableBalloon(Scene& scene) {
    for (GameObject* o : scene.findWithTag("Enemy")) {
        const Vec3 p = o->position();
        if (std::fabs(p.x) < camera::kWorldHalfWidth - 1 && p.y > -4.5f && p.y < 4.5f) return o;
    }
    return nullptr;
}

// Runs frames until a balloon can be pressed.
GameObject* awaitBalloon(Played& game) {
    for (int i = 0; i < 600; ++i) {
        if (GameObject* balloon = pressableBalloon(*game.engine.scene())) return balloon;
        game.step();
    }
    return nullptr;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void expectSameGame(Played& game, const Json& dump, const Replayed& r) {
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(firstDifference(game.frames, r.frames), "");
    EXPECT_EQ(r.dump, dump) << game.sink.text();
}

class RecordingTest : public ::testing::TestWithParam<bool> {};

// Every kind of input: presses and releases at awkward canvas points (a balloon's, the pause
// button's), focus lost, back twice, two inputs in one frame, and the driver's own lines; with
// a seed and a frame rate the replay does not start with.
TEST_P(RecordingTest, EveryKindOfInputReplaysFrameForFrame) {
    EngineOptions options;
    options.seed = 11;
    options.frameDuration = 1.0 / 50;
    Played game(gameScenes(), options, {11, 50, AdMode::Manual, "in memory"}, GetParam());
    game.run("load Game");

    GameObject* balloon = awaitBalloon(game);
    ASSERT_NE(balloon, nullptr);
    const Vec2 at = canvasOf(*balloon);
    game.view.press(game.engine, at);
    game.step();
    game.view.release(game.engine, at);
    game.step(2);

    game.engine.applicationEvent(AppEvent::FocusLost);  // pauses the level
    game.step(30);
    const Vec2 centre = centreOf(*game.engine.scene(), "Pause");
    const Vec2 pause{centre.x + 0.3f, centre.y - 0.3f};
    game.view.press(game.engine, pause);
    game.step(3);
    game.view.release(game.engine, pause);  // the click: play goes on
    game.step(40);

    game.run("tap-tag Enemy");
    game.run("call GameManager.Bomb");
    game.step(70);  // the bomb clears the field a second later
    game.run("prefs set Coin int 250");
    ASSERT_NE(balloon = awaitBalloon(game), nullptr);
    game.run("move " + std::to_string(balloon->id()) + " 0 7");  // onto the top wall
    game.run("set Spawner4Levels.spawnspeed 1");
    game.step();

    game.view.back(game.engine);  // the quit panel, and back again closes it
    game.step(20);
    game.view.back(game.engine);
    game.step(5);

    // In one frame: the controls come first, so the level is paused before the press.
    ASSERT_NE(balloon = awaitBalloon(game), nullptr);
    const Vec2 last = canvasOf(*balloon);
    game.view.press(game.engine, last);
    game.engine.applicationEvent(AppEvent::FocusLost);
    game.step();
    game.view.release(game.engine, last);
    game.run("click Pause");
    game.step(100);

    const Json dump = game.finish();
    EXPECT_GE(dump["components"]["FinishWall"]["clickCount"].get<int>(), 1) << game.sink.text();
    const std::string text = game.sink.text();
    EXPECT_EQ(countOf(text, "\npointer-down "), 3);
    EXPECT_EQ(countOf(text, "\npointer-up "), 3);
    EXPECT_EQ(countOf(text, "\napp focus-lost\n"), 2);
    EXPECT_EQ(countOf(text, "\napp back\n"), 2);
    expectSameGame(game, dump, replay(text, gameScenes()));
}

// A long stretch with no input takes lines of a minute at most, as the driver's limits like.
TEST_P(RecordingTest, LongRunsOfFramesTakeLinesOfAMinuteAtMost) {
    const auto empty = [] { return SceneRegistry().add("Empty", 0, [](Scene&) {}); };
    Played game(empty(), {}, {}, GetParam());
    game.run("load Empty");
    game.step(2 * int(Recorder::kFramesALine) + 50);
    game.engine.applicationEvent(AppEvent::Back);
    game.step(10);
    const Json dump = game.finish();
    std::vector<std::string> runs;
    std::istringstream lines(game.sink.text());
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("frames ")) runs.push_back(line);
    }
    const std::string most = "frames " + std::to_string(Recorder::kFramesALine);
    EXPECT_EQ(runs, (std::vector<std::string>{most, most, "frames 50", "frames 10"}));
    expectSameGame(game, dump, replay(game.sink.text(), empty()));
}

INSTANTIATE_TEST_SUITE_P(Outputs, RecordingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Pipe"; });

TEST(Recording, TheDriversFrontEndCommandsHandOverInputForTheNextFrame) {
    Headless h(gameScenes(), sharedClips());
    Driver driver(h.engine, [](const Json&) {});
    const auto running = [&h] { return h.scene().find<Spawner>()->gameState; };
    ASSERT_FALSE(driver.run("load Game"));
    const Vec2 pause = centreOf(h.scene(), "Pause");
    const std::string at = std::to_string(pause.x) + " " + std::to_string(pause.y);
    ASSERT_FALSE(driver.run("pointer-down " + at));
    ASSERT_FALSE(driver.run("frames 2"));
    EXPECT_TRUE(running());  // held, not yet clicked
    ASSERT_FALSE(driver.run("pointer-up " + at));
    EXPECT_TRUE(running());  // no frame has run yet
    ASSERT_FALSE(driver.run("frames 1"));
    EXPECT_FALSE(running());
    ASSERT_FALSE(driver.run("click Pause"));
    ASSERT_FALSE(driver.run("app focus-lost"));
    EXPECT_TRUE(running());
    ASSERT_FALSE(driver.run("frames 1"));
    EXPECT_FALSE(running());
    ASSERT_FALSE(driver.run("app back"));
    ASSERT_FALSE(driver.run("frames 1"));
    EXPECT_TRUE(h.scene().find<MenuManager>()->PnlGameClose->activeInHierarchy());
}

// A scene holding one advert of each kind, a second interstitial it loads only when told to,
// and one on a unit that fails.
class AdWatcher : public Behaviour<AdWatcher> {
public:
    static constexpr const char* kClassName = "AdWatcher";
    static void bind(Binder<AdWatcher>& b) {
        b.field("videos", &AdWatcher::videos)
            .field("rewards", &AdWatcher::rewards)
            .field("closes", &AdWatcher::closes)
            .method("LoadSecond", &AdWatcher::LoadSecond)
            .method("ShowFirst", &AdWatcher::ShowFirst)
            .method("ShowVideo", &AdWatcher::ShowVideo);
    }
    std::int32_t videos = 0, rewards = 0, closes = 0;

    void start() override {
        banner_ = ads().createBanner("banner", AdSize::ScreenWide, BannerPosition::Bottom);
        banner_->load({});
        banner_->show();
        first_ = ads().createInterstitial("first");
        first_->onClosed([this] {
            ++closes;
            first_->load({});
        });
        first_->load({});
        second_ = ads().createInterstitial("second");
        failing_ = ads().createInterstitial("fail-third");
        failing_->load({});
        RewardedVideo& video = ads().rewardedVideo();
        subscriptions_ = {video.onLoaded([this] { ++videos; }),
                          video.onRewarded([this](const std::string&, double) { ++rewards; })};
        video.load({}, "video");
    }
    void onDestroy() override {
        for (Subscription s : subscriptions_) ads().rewardedVideo().unsubscribe(s);
    }
    void LoadSecond() { second_->load({}); }
    void ShowFirst() { first_->show(); }
    void ShowVideo() { ads().rewardedVideo().show(); }

private:
    std::shared_ptr<BannerView> banner_;
    std::shared_ptr<InterstitialAd> first_, second_, failing_;
    std::vector<Subscription> subscriptions_;
};

SceneRegistry advertScenes() {
    return SceneRegistry()
        .classes(Classes(gameClasses(), WatcherClasses{}))
        .add("Menu", 0, [](Scene&) {})
        .add("Adverts", 1, [](Scene& s) { s.create("Watcher").add<AdWatcher>(); });
}

std::string stateOf(const Json& dump, int interstitial) {
    return dump["ads"]["interstitials"][interstitial]["state"];
}

// The worker's answers land at the frames the recording gives them, each for its own advert:
// of two interstitials loading at once, only the one the worker answered is filled. The close
// and the reward of the advert overlay are there too.
TEST(Recording, TheAutoModesAdvertsReplayWhereTheWorkerAnsweredThem) {
    EngineOptions options;
    options.ads = AdMode::Auto;
    Played game(advertScenes(), options, {5489u, 60, AdMode::Auto, "in memory"}, true);
    game.engine.ads().setWorkerDelay(0ms);
    game.run("load Adverts");
    const auto answered = [&game] {
        const Json ads = game.engine.ads().dump();
        return ads["interstitials"][0]["state"] == "loaded" &&
               ads["interstitials"][2]["state"] == "failed" &&
               ads["rewarded"]["state"] == "loaded" && !game.engine.ads().visibleBanners().empty();
    };
    for (auto deadline = std::chrono::steady_clock::now() + 60s; !answered();) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << game.sink.text();
        std::this_thread::sleep_for(1ms);
        game.step();
    }
    game.engine.ads().setWorkerDelay(std::chrono::hours(1));
    game.run("call AdWatcher.LoadSecond");
    game.run("call AdWatcher.ShowFirst");
    ASSERT_EQ(game.engine.ads().onScreen(), AdKind::Interstitial);
    const Vec2 closeButton{1500, 215};
    game.view.press(game.engine, closeButton);
    game.view.release(game.engine, closeButton);
    game.step();                           // closed: the game loads it again
    game.run("ads fill interstitial 1");   // of the two loading, only the first
    game.run("call AdWatcher.ShowVideo");  // watched to its end, then closed
    game.step(6 * 60);
    game.view.back(game.engine);
    game.step(2);

    const Json dump = game.finish();
    EXPECT_EQ(stateOf(dump, 0), "loaded");
    EXPECT_EQ(stateOf(dump, 1), "loading");
    EXPECT_EQ(stateOf(dump, 2), "failed");
    const Json& watcher = dump["components"]["AdWatcher"];
    EXPECT_EQ(watcher["videos"], 1);
    EXPECT_EQ(watcher["rewards"], 1);
    EXPECT_EQ(watcher["closes"], 1);
    const std::string text = game.sink.text();
    for (const char* line :
         {"ads fill banner 1\n", "ads fill interstitial 1\n", "ads fill interstitial 3\n",
          "ads fill rewarded 1\n", "ads reward coins 10\n", "ads close\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    EXPECT_EQ(text.find("ads fill interstitial 2"), std::string::npos) << text;
    expectSameGame(game, dump, replay(text, advertScenes()));
}

TEST(Recording, WhatNoLineCanHoldIsLeftOutWithANote) {
    Played game(gameScenes(), {}, {}, true,
                {{"img1", 3}, {"two words", 1}, {"On", std::string("so # what")}});
    EXPECT_EQ(game.recorder->leftOut(), 2);
    const std::string text = game.sink.text();
    EXPECT_EQ(countOf(text, "# left out: a stored key that no script line can hold\n"), 2);
    EXPECT_NE(text.find("\nprefs set img1 int 3\n"), std::string::npos) << text;
}

TEST(Recording, CannotReplayWhileRecording) {
    Played game(gameScenes(), {}, {}, true);
    EXPECT_EQ(game.driver.run("recording seed 1 frame-rate 60 ads auto"),
              "a recording cannot be replayed while another is being made");
}

// skypop-cli itself, in a folder of the test's own that also holds the user's data folder.
class ReplayCli : public TestFolder {
protected:
    ReplayCli() : TestFolder("skypop-replay") {}
    struct Run {
        int code = -1;
        std::string err;
        Json dump;  // the last line printed
    };
    Run cli(const std::string& arguments) const {
        const fs::path out = dir / "out.txt", err = dir / "err.txt";
        const std::string command = "env XDG_DATA_HOME='" + (dir / "data").string() + "' HOME='" +
                                    dir.string() + "' '" + SKYPOP_CLI + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        Run run;
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream errors(err);
        run.err.assign(std::istreambuf_iterator<char>(errors), {});
        std::ifstream lines(out);
        for (std::string line; std::getline(lines, line);) run.dump = Json::parse(line);
        return run;
    }
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
};

// A level game with pops, recorded.
std::pair<std::string, Json> recordLevelPlay(const std::map<std::string, PrefValue>& store = {}) {
    EngineOptions options;
    options.seed = 3;
    Played game(gameScenes(), options, {3, 60, AdMode::Manual, "in memory"}, true, store);
    game.run("load Game");
    for (int pop = 0; pop < 3; ++pop) {
        if (GameObject* balloon = awaitBalloon(game)) {
            const Vec2 at = canvasOf(*balloon);  // the balloon goes with its pop
            game.view.press(game.engine, at);
            game.step();
            game.view.release(game.engine, at);
            game.step(37);
        }
    }
    Json dump = game.finish();
    return {game.sink.text(), std::move(dump)};
}

// A program that dies while it writes leaves half a line: the replay plays every whole line,
// says where it stopped, and ends in the dump of those lines alone.
TEST_F(ReplayCli, ARecordingCutOffMidLineReplaysUpToItsLastWholeLine) {
    const auto [text, dump] = recordLevelPlay();
    ASSERT_TRUE(text.ends_with("\n")) << text;
    const auto lastStart = text.rfind('\n', text.size() - 2) + 1;
    const std::string lastLine = text.substr(lastStart);
    ASSERT_TRUE(lastLine.starts_with("frames ")) << lastLine;
    ASSERT_GE(std::stoull(lastLine.substr(7)), 10u) << lastLine;
    const std::string whole = text.substr(0, lastStart);
    const std::string cut = whole + lastLine.substr(0, lastLine.size() - 2);  // "frames 3" of 37

    const Run full = cli("'" + write("full.txt", text).string() + "'");
    ASSERT_EQ(full.code, 0) << full.err;
    EXPECT_EQ(full.dump, dump);
    const Run cutOff = cli("'" + write("cut.txt", cut).string() + "'");
    ASSERT_EQ(cutOff.code, 0) << cutOff.err;
    const auto lines = std::count(whole.begin(), whole.end(), '\n');
    EXPECT_NE(cutOff.err.find("line " + std::to_string(lines + 1) + ": cut off"), std::string::npos)
        << cutOff.err;
    const Run wholeLines = cli("'" + write("whole.txt", whole).string() + "'");
    ASSERT_EQ(wholeLines.code, 0) << wholeLines.err;
    EXPECT_EQ(cutOff.dump, wholeLines.dump);
    EXPECT_EQ(cutOff.dump["frame"].get<int>() + 37, dump["frame"].get<int>());
}

// The replay starts where the player started, and never from (or into) the player's own store.
TEST_F(ReplayCli, ARecordingFromAStoreWithProgressStartsFromThatProgress) {
    const std::map<std::string, PrefValue> progress = {
        {"Coin", 777},   {"Bomb", 4},     {"Thunder", 2},
        {"Rewarded", 1}, {"MaxLevel", 4}, {"CurrentLevel", 3},
        {"img1", 3},     {"img2", 2},     {"On", std::string("Off")}};
    const auto [text, dump] = recordLevelPlay(progress);
    EXPECT_NE(text.find("\nprefs set CurrentLevel int 3\n"), std::string::npos) << text;
    EXPECT_EQ(dump["components"]["MenuManager"]["txtCurrentLevel"]["text"], "3");
    EXPECT_EQ(dump["prefs"]["img2"], 2);
    EXPECT_EQ(dump["prefs"]["Bomb"], 4);
    const fs::path recording = write("progress.txt", text);

    const Run replayed = cli("'" + recording.string() + "'");
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.dump, dump);
    EXPECT_FALSE(fs::exists(dir / "data")) << "the replay wrote into the user's data folder";

    // Into a store that already holds keys it will not go: they would part the replay from
    // the game, and it would write over them.
    const fs::path kept = dir / "kept.sqlite";
    const Run first = cli("--prefs '" + kept.string() + "' '" +
                          write("setup.txt", "prefs set Coin int 1\n").string() + "'");
    ASSERT_EQ(first.code, 0) << first.err;
    const Run refused = cli("--prefs '" + kept.string() + "' '" + recording.string() + "'");
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("a recording starts from a store of its own"), std::string::npos)
        << refused.err;
}

// The lines of `text`, each with its line break.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The first-run values, as a fresh game holds them: the opening of its recording sets them all.
const std::map<std::string, PrefValue> kFirstRun = {
    {"Coin", 0},     {"Bomb", 1},         {"Thunder", 1},           {"Rewarded", 0},
    {"MaxLevel", 1}, {"CurrentLevel", 1}, {"On", std::string("On")}};

// However its opening was lost, moved or cut, a recording replays into a store of its own:
// the player's store (500 coins, level 7 unlocked) keeps every byte.
TEST_F(ReplayCli, ARecordingWhoseOpeningIsDamagedNeverTouchesThePlayersStore) {
    ASSERT_EQ(
        cli("'" +
            write("player.txt", "prefs set Coin int 500\nprefs set MaxLevel int 7\n").string() +
            "'")
            .code,
        0);
    const fs::path store = dir / "data" / "skypop" / "prefs.sqlite";
    const std::string before = bytesOf(store);
    ASSERT_FALSE(before.empty());

    const auto [text, dump] = recordLevelPlay(kFirstRun);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_TRUE(lines.at(0).starts_with("# Skypop recording")) << text;
    ASSERT_TRUE(lines.at(2).starts_with("recording ")) << text;
    ASSERT_TRUE(lines.at(3).starts_with("prefs set ")) << text;
    const auto without = [&lines](std::size_t from, std::size_t count) {
        std::vector<std::string> kept = lines;
        kept.erase(kept.begin() + std::ptrdiff_t(from),
                   kept.begin() + std::ptrdiff_t(from + count));
        return kept;
    };
    const auto moved = [&](std::size_t to) {
        std::vector<std::string> kept = without(2, 1);
        kept.insert(kept.begin() + std::ptrdiff_t(to), lines[2]);
        return joined(kept);
    };
    const std::size_t afterKeys = 2 + kFirstRun.size();
    struct Case {
        std::string what, text;
        bool dumpBeside = false;
    };
    const Case cases[] = {
        {"whole", text},
        {"without its first line", joined(without(0, 1))},
        {"without its recording line", joined(without(2, 1))},
        {"with its recording line after the keys", moved(afterKeys)},
        {"with its recording line at the end", moved(lines.size() - 1)},
        {"without its opening, its dump beside it", joined(without(0, 3)), true},
        {"cut within its first line", text.substr(0, 12)},
        {"cut after its first line", lines[0]},
        {"cut within its recording line", lines[0] + lines[1] + lines[2].substr(0, 15)},
        {"cut after four lines", joined({lines.begin(), lines.begin() + 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path recording = write("replay.txt", c.text);
        fs::remove(dumpBeside(recording));
        if (c.dumpBeside) write("replay.txt.dump.json", jsonLine(dump) + "\n");
        const Run replayed = cli("'" + recording.string() + "'");
        EXPECT_NE(replayed.code, -1) << replayed.err;
        EXPECT_EQ(bytesOf(store), before) << replayed.err;
        for (const char* companion : {"-wal", "-shm", "-journal"}) {
            EXPECT_FALSE(fs::exists(store.native() + companion)) << companion;
        }
    }
    EXPECT_EQ(openSqlitePrefStore(store)->getInt("Coin"), 500);
}

// Beside its final dump, a replay says whether it ended the same way: 0 when it did, 1 with
// the first place where it parts from it.
TEST_F(ReplayCli, AReplayComparesItsEndWithTheDumpBesideIt) {
    const auto [text, dump] = recordLevelPlay(kFirstRun);
    const fs::path recording = write("game.txt", text);
    const std::string beside = dumpBeside(recording).string();
    const auto replay = [&](const Json& recorded) {
        write("game.txt.dump.json", jsonLine(recorded) + "\n");
        return cli("'" + recording.string() + "'");
    };
    const Run same = replay(dump);
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.err, "replay: ends as recorded in " + beside + "\n");
    EXPECT_EQ(same.dump, dump);

    Json richer = dump;
    richer["prefs"]["Coin"] = 1000;
    const Run parted = replay(richer);
    EXPECT_EQ(parted.code, 1) << parted.err;
    EXPECT_EQ(parted.err, "replay: parts from " + beside + " at /prefs/Coin: recorded '1000', " +
                              "replayed '" + dump["prefs"]["Coin"].dump() + "'\n");

    Json fewer = dump;
    fewer["objects"].erase(fewer["objects"].size() - 1);
    const Run longer = replay(fewer);
    EXPECT_EQ(longer.code, 1);
    EXPECT_NE(longer.err.find(" at /objects/" + std::to_string(fewer["objects"].size()) +
                              ": recorded nothing, replayed '{"),
              std::string::npos)
        << longer.err;

    std::ofstream(dumpBeside(recording)) << "{\"scene\": ";
    const Run unreadable = cli("'" + recording.string() + "'");
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_EQ(unreadable.err,
              "replay: cannot be compared with " + beside + ": it does not read as a dump\n");

    // Without its recording line it replays with the default seed, says so, and parts.
    write("game.txt", joined([&] {
              std::vector<std::string> lines = linesOf(text);
              lines.erase(lines.begin() + 2);
              return lines;
          }()));
    const Run unseeded = replay(dump);
    EXPECT_EQ(unseeded.code, 1);
    EXPECT_NE(unseeded.err.find("line 3: the recording does not open with its recording line"),
              std::string::npos)
        << unseeded.err;
    EXPECT_NE(unseeded.err.find("replay: parts from " + beside), std::string::npos) << unseeded.err;
}

}  // namespace
}  // namespace skypop
