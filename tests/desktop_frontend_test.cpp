// The desktop front end's loop on SDL's offscreen video driver: the game steps at its fixed
// rate, also through the rests of a still window, and a frame is drawn only when it differs
// from the last one drawn or the window lost what it showed.

#include <gtest/gtest.h>

#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/desktop/Frontend.hpp"
#include "app/desktop/Window.hpp"
#include "platform/Headless.hpp"
#include "scenes/Scenes.hpp"

namespace skypop {
namespace {

class DesktopLoop : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        // The video libraries SDL loads keep some of what they allocate, from the window's
        // opening to past SDL_Quit; the leak check is told not to count a window's life.
        // What the loop itself allocates is the view's and the engine's, checked elsewhere.
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        std::string error;
        window = Window::open(640, 360, error);
        ASSERT_NE(window, nullptr) << error;
        frontend.emplace(*window, game.engine, nullptr);
    }
    void TearDown() override {
        frontend.reset();
        window.reset();
        SDL_Quit();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    // Runs the loop in short stretches until `done` holds, for at most 30 s of real time: a
    // sanitizer build on a loaded machine may take most of a second over one frame's pictures.
    template <class Done>
    bool runUntil(Done done) {
        for (int i = 0; i < 300 && !done(); ++i) frontend->runFor(0.1);
        return done();
    }
    // Runs until the first frame is drawn, its pictures made.
    void firstFrame() {
        ASSERT_TRUE(runUntil([&] { return frontend->framesDrawn() >= 1; }));
    }

    Headless game{gameScenes(), gameClips()};
    std::unique_ptr<Window> window;
    std::optional<Frontend> frontend;
};

TEST_F(DesktopLoop, TheIdleTitleIsDrawnOnceUntilTheWindowLosesItsPicture) {
    game.open("Menu");
    firstFrame();
    const auto steps = game.engine.frameCount();
    EXPECT_TRUE(runUntil([&] { return game.engine.frameCount() > steps + 30; }))
        << "the game steps on";
    EXPECT_EQ(frontend->framesDrawn(), 1);

    for (const auto event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(event);
        SDL_PushEvent(&e);
        const int drawn = frontend->framesDrawn();
        EXPECT_TRUE(runUntil([&] { return frontend->framesDrawn() > drawn; })) << "drawn again";
        frontend->runFor(0.2);
        EXPECT_EQ(frontend->framesDrawn(), drawn + 1) << "drawn again, once";
    }
}

// Standing still, the loop sleeps past the frames it owes and runs them all on waking.
TEST_F(DesktopLoop, AStillTitleKeepsItsPaceThroughARest) {
    game.open("Menu");
    firstFrame();
    frontend->runFor(0.1);  // its pictures all made
    const int drawn = frontend->framesDrawn();
    const auto steps = game.engine.frameCount();
    const std::uint64_t start = SDL_GetPerformanceCounter();
    frontend->runFor(1.5);
    const double seconds =
        double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    EXPECT_NEAR(double(game.engine.frameCount() - steps), seconds * 60, 6);
    EXPECT_EQ(frontend->framesDrawn(), drawn);
}

TEST_F(DesktopLoop, RisingBalloonsAreDrawnFrameAfterFrame) {
    game.open("Game");
    for (int i = 0; i < 60 * 30 && game.scene().findWithTag("Enemy").empty(); ++i) game.step();
    ASSERT_FALSE(game.scene().findWithTag("Enemy").empty()) << "the spawners put a balloon up";
    EXPECT_TRUE(runUntil([&] { return frontend->framesDrawn() > 10; }))
        << frontend->framesDrawn() << " frames drawn";
}

}  // namespace
}  // namespace skypop
