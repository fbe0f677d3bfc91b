// A still screen's rest: the browser page stops stepping the game once its screen stands still
// and sleeps for as long as the game says nothing waits on time. Here the page's loop runs
// beside a reference game stepped at every frame: whatever the reference shows changing, the
// page must have drawn at that very frame, or it slept through it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "RecordingCanvas.hpp"
#include "app/web/WebFrontend.hpp"
#include "view/Presentation.hpp"

namespace skypop {
namespace {

constexpr double kFrame = 1.0 / 60;

// A game with adverts as the browser has them: loads answered by the frames, here at once.
struct AutoGame : SceneFixture {
    AutoGame()
        : SceneFixture(gameScenes(),
                       EngineOptions{.seed = 11, .ads = AdMode::Auto, .adTimer = AdTimer::Frames}) {
        engine.ads().setWorkerDelay(std::chrono::milliseconds(0));
        prefs.setText("On", "Off");
    }
};

// The page's loop (boot.js) around a WebFrontend: animation frames until the screen has stood
// still for kStillFrames of them, then rests of WebFrontend::restFor, each ended by a frame
// that catches up on the rest; a drawing brings the animation frames back.
struct Page {
    static constexpr int kStillFrames = 30;

    Page() : frontend(game.engine, canvas) {
        canvas.tinting = true;  // as WebGL
        frontend.resize(2406, 879, 3);
    }

    // Runs until the game has stepped `frames` frames, or the page sleeps with nothing to wake
    // it. The frames at which it drew.
    void runTo(std::uint64_t frames) {
        // Animation frames half a frame out of step with the game's: each steps one frame,
        // not none or two as the sums of sixtieths round.
        call([&] { return frontend.animationFrame(now); });
        now += kFrame / 2;
        while (game.engine.frameCount() < frames) {
            if (still < kStillFrames) {
                still =
                    call([&] { return frontend.animationFrame(now += kFrame); }) ? 0 : still + 1;
                continue;
            }
            const std::optional<double> rest = frontend.restFor();
            if (!rest) return;
            sleptFrames += *rest / kFrame;
            ++wakes;
            if (call([&] { return frontend.restedFrame(now += *rest); })) still = 0;
        }
    }

    bool call(const std::function<bool()>& frame) {
        const int before = canvas.frames;
        const bool more = frame();
        if (canvas.frames != before) drewAt.insert(game.engine.frameCount());
        return more;
    }

    AutoGame game;
    RecordingCanvas canvas;
    WebFrontend frontend;
    double now = 0;
    int still = 0;
    std::set<std::uint64_t> drewAt;
    double sleptFrames = 0;
    int wakes = 0;
};

// The game stepped at every frame: the frames at which its draw list changed.
std::set<std::uint64_t> changesOf(AutoGame& game, std::uint64_t frames) {
    Presentation view;
    RedrawCheck redraw;
    std::set<std::uint64_t> changed;
    redraw.due(view.frame(game.engine));  // as it stood when left alone
    while (game.engine.frameCount() < frames) {
        game.step();
        view.observe(game.engine);
        if (redraw.due(view.frame(game.engine))) changed.insert(game.engine.frameCount());
    }
    return changed;
}

struct RestCase {
    const char* name;
    std::function<void(AutoGame&)> setUp;  // presses, as the player makes them, then left alone
    double seconds;                        // left alone
    double sleeps;                         // at least this share of the time asleep (0: it moves)
};

const RestCase kRests[] = {
    {"the title, its banner reloaded and shown again", [](AutoGame& g) { g.open("Menu"); }, 75,
     0.9},
    {"an answer in the shop that goes by itself",
     [](AutoGame& g) {
         g.open("Menu");
         g.click("Shop");
         g.click("Bomb x1");
     },
     10, 0.6},
    {"a drop-down in the settings opened to its full height",
     [](AutoGame& g) {
         g.open("Menu");
         g.click("Settings");
         g.click("How to play");
     },
     10, 0.8},
    {"a paused level",
     [](AutoGame& g) {
         g.prefs.setInt("CurrentLevel", 1);
         g.open("Game");
         g.step(30);
         g.click("Pause");
     },
     40, 0.9},
    {"a level just started, its goal line shown for a while", [](AutoGame& g) { g.open("Game"); },
     12, 0},
    {"a level whose only balloon was popped, the next one on its way",
     [](AutoGame& g) {
         g.open("Game");
         for (int i = 0; i < 600 && g.scene().findWithTag("Enemy").empty(); ++i) g.step();
         for (GameObject* balloon : g.scene().findWithTag("Enemy")) {
             g.engine.tapObject(balloon->id());
         }
         g.step();
     },
     12, 0},
    {"a paused endless run",
     [](AutoGame& g) {
         g.open("Endless-Scene");
         g.step(90);
         g.click("Pause");
     },
     40, 0.9},
};

TEST(Rest, ThePageSleepsOnAStillScreenAndWakesForEveryChangeTheGameMakesByItself) {
    for (const RestCase& c : kRests) {
        SCOPED_TRACE(c.name);
        AutoGame reference;
        c.setUp(reference);
        const std::uint64_t from = reference.engine.frameCount();
        const auto until = from + std::uint64_t(c.seconds * 60);
        const std::set<std::uint64_t> changed = changesOf(reference, until);

        Page page;
        c.setUp(page.game);
        ASSERT_EQ(page.game.engine.frameCount(), from);
        page.runTo(until);
        std::vector<std::uint64_t> missed;
        for (const std::uint64_t frame : changed) {
            if (!page.drewAt.contains(frame)) missed.push_back(frame - from);
        }
        EXPECT_TRUE(missed.empty()) << "slept through " << ::testing::PrintToString(missed)
                                    << " (frames after it was left alone)";
        EXPECT_GE(page.sleptFrames, c.sleeps * c.seconds * 60);
        // Asleep, it wakes seldom: a still screen that woke at every frame would cost more
        // than its animation frames did.
        if (c.sleeps > 0) EXPECT_LE(page.wakes, c.seconds / 5 + 2);
    }
}

}  // namespace
}  // namespace skypop
