#pragma once
// The browser front end around one engine, as thin as the desktop's: the page hands it the
// canvas's size, animation frames, pointer presses and what happens to the page (hidden,
// shown, the back gesture); it steps the game at its fixed rate as real time asks, and draws
// the presentation's draw list through a WebCanvas only when it differs from the last one drawn
// or the canvas changed (resized, shown again, its pictures lost): an unchanging screen costs
// the making of its list and no drawing.

#include <optional>
#include <set>

#include "app/web/PictureCache.hpp"
#include "app/web/TextCache.hpp"
#include "app/web/WebCanvas.hpp"
#include "platform/Engine.hpp"
#include "view/FrameClock.hpp"
#include "view/Letterbox.hpp"
#include "view/Presentation.hpp"

namespace skypop {

class WebFrontend {
public:
    // A finger's size on a phone, in CSS pixels: every button takes presses over at least this
    // much, however small the field is drawn (Engine::setTouchSize).
    static constexpr float kTouchCss = 48;

    WebFrontend(Engine& engine, WebCanvas& canvas);

    // The canvas is `width` x `height` pixels, `pixelRatio` of them to a CSS pixel.
    void resize(int width, int height, float pixelRatio);
    // An animation frame at `now` seconds of the page's clock; true when it drew, or has more
    // to draw in the frames to come (pictures being made, texts left for the next frame).
    bool animationFrame(double now);
    // The same after a rest the page chose while the screen stood still (a timer, not an
    // animation frame): the game catches up on every frame of it.
    bool restedFrame(double now);
    // Once the screen stands still: the seconds the page may sleep before the game has
    // something to show that no press brings (Engine::restFor, FrameClock::restSpan); nullopt
    // when nothing waits on time.
    std::optional<double> restFor();

    // Pointer presses in CSS pixels from the canvas's top left corner; each finger has its id.
    void pointerDown(int pointer, float cssX, float cssY);
    void pointerUp(int pointer, float cssX, float cssY);
    // The browser took the finger over (a gesture of its own): it presses nothing any more.
    void pointerCancel(int pointer);
    // The page went out of sight (a hidden tab, the phone turned to portrait): the game hears
    // of it in a frame run at once, before the page may be frozen. And back into sight.
    void hidden();
    void shown();
    // The back gesture or button.
    void back();
    // The page lost every picture it held (its WebGL context): the next frame hands them over
    // again.
    void canvasLost();

    // The engine was stepped from elsewhere (a driver command): show what it did.
    void stepped();

    bool quitRequested() const { return engine_.quitRequested(); }
    const Letterbox& letterbox() const { return box_; }
    float pixelRatio() const { return pixelRatio_; }
    // Draws the current state, unless the canvas shows it already; true when it drew.
    bool draw();

private:
    bool frame(double now, bool rested);
    void step();
    Vec2 toCanvas(float cssX, float cssY) const;

    Engine& engine_;
    WebCanvas& canvas_;
    PictureCache pictures_;
    TextCache texts_;
    Presentation view_;
    FrameClock clock_;
    Letterbox box_;
    float pixelRatio_ = 1;
    std::optional<double> lastFrame_;
    std::set<int> down_;   // the pointers pressed and not yet released
    bool stepped_ = true;  // the game stepped since its list was last looked at
    RedrawCheck redraw_;
};

}  // namespace skypop
