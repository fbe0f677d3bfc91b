#pragma once
// The desktop front end around one engine: turns window events into presses, the back action
// and focus changes, steps the game at its fixed rate as real time asks (catching up at most a
// few frames), and rasterises the presentation's draw list when it differs from the last one
// drawn or the window lost what was drawn. Between frames it sleeps in the wait for events;
// once the window has stood still for half a second it sleeps until the game next waits on
// time, and then runs every frame of the rest at once.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/desktop/FrameDrawer.hpp"
#include "app/desktop/Window.hpp"
#include "view/FrameClock.hpp"
#include "view/Presentation.hpp"

namespace skypop {

class Engine;

class Frontend {
public:
    Frontend(Window& window, Engine& engine, Fonts* fonts);

    // The fixed-step loop, until the player or the game quits.
    void run();
    // The same loop for `seconds` of real time at the most: a script watches the window play
    // (adverts of the auto mode load and count down in real time).
    void runFor(double seconds);
    // One frame with a press and its release at a canvas point, as a click there in the
    // window: an advert on screen takes it before the game.
    void pressAt(Vec2 canvasPoint);
    // Window events while a script runs: only closing the window counts. False once closed.
    bool pumpWhileScripted();
    bool closed() const { return closed_; }
    // Frames drawn and presented so far; an unchanging screen adds none.
    int framesDrawn() const { return framesDrawn_; }

    // Shows the presentation the frame just stepped (pop bursts, the video's countdown).
    void afterStep();
    // Draws and presents the frame, when it differs from the last one drawn; true when it did.
    bool drawFrame();
    // Draws the current state and writes it as a PNG.
    std::optional<std::string> screenshot(const std::filesystem::path& path);
    // The script's `window` command: a window event, handled as the player's own would be
    // ("mouse-down X Y", "mouse-up X Y" at window pixels, "key escape", "focus-lost",
    // "focus-gained"). Returns why the words name none.
    std::optional<std::string> windowEvent(std::string_view words);

private:
    void handle(const SDL_Event& event);
    void key(const SDL_KeyboardEvent& event);
    void windowChanged(const SDL_WindowEvent& event);
    // A window taller than it is wide shows only the request to make it wider, and play
    // pauses, as a phone held upright asks to be turned; the game hears of it as focus lost,
    // and of the window made wide again as focus regained (which resumes nothing).
    void followShape();
    // The frame to draw and where: the game's, or the request to widen the window.
    const DrawList& shownList();
    Letterbox shownBox() const;
    // Sleeps until the next fixed frame is owed (or `until`), or an event comes.
    void waitForStep(const FrameClock& clock, std::uint64_t elapsedAt,
                     std::optional<std::uint64_t> until);
    // The window has stood still: sleeps until the game next waits on time (or `until`), or
    // an event comes, then catches the game up on the frames slept through before the event
    // is handled, so that a press lands at the game's present. `last`: the counter tick the
    // clock was last told of.
    void rest(FrameClock& clock, std::uint64_t& last, std::optional<std::uint64_t> until);
    void stepFrames(int frames);
    // The loop, until quitting or, when given, until that performance-counter tick.
    void loop(std::optional<std::uint64_t> until);

    Window& window_;
    Engine& engine_;
    Presentation view_;
    FrameDrawer frame_;
    RedrawCheck redraw_;
    DrawList widen_;  // the request to make the window wider
    bool upright_ = false;
    bool turnUntold_ = false;  // the game has not yet heard of the last turn
    bool closed_ = false;
    int framesDrawn_ = 0;
};

}  // namespace skypop
