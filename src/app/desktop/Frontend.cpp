#include "app/desktop/Frontend.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/Camera.hpp"
#include "platform/Engine.hpp"

namespace skypop {

namespace {

double seconds(std::uint64_t ticks) {
    return double(ticks) / double(SDL_GetPerformanceFrequency());
}

// The canvas made to cover the whole window (cut at its sides), for a screen of its own.
Letterbox covering(const Letterbox& window) {
    Letterbox box = window;
    box.scale = std::max(window.outputWidth / camera::kCanvasWidth,
                         window.outputHeight / camera::kCanvasHeight);
    box.left = (window.outputWidth - camera::kCanvasWidth * box.scale) / 2;
    box.top = (window.outputHeight - camera::kCanvasHeight * box.scale) / 2;
    return box;
}

// Sky over the whole window and the request in the middle of what is seen of the canvas, as
// the page asks to turn a phone: each line on its own and sized to the window's width, so
// none wraps.
void requestToWiden(DrawList& list, const Letterbox& box) {
    const float seen = box.outputWidth / box.scale;  // canvas units across the window
    const float width = seen * 0.9f;
    const float left = (camera::kCanvasWidth - width) / 2;
    list.clear();
    list.fill(CanvasRect::canvas(), {90, 168, 230, 255});
    TextStyle title;
    title.size = std::min(72.0f, seen * 0.09f);
    list.text("Make the window", {left, 540 - title.size * 1.9f, width, title.size * 1.2f}, title);
    list.text("wider", {left, 540 - title.size * 0.7f, width, title.size * 1.2f}, title);
    TextStyle line;
    line.size = std::min(36.0f, seen * 0.045f);
    line.bold = false;
    list.text("Skypop plays across the screen",
              {left, 540 + line.size * 1.8f, width, line.size * 1.4f}, line);
}

}  // namespace

Frontend::Frontend(Window& window, Engine& engine, Fonts* fonts)
    : window_(window), engine_(engine), frame_(window.renderer(), window.pixelFormat(), fonts) {}

void Frontend::run() {
    loop(std::nullopt);
}

void Frontend::runFor(double seconds) {
    const double ticks = std::max(0.0, seconds) * double(SDL_GetPerformanceFrequency());
    loop(SDL_GetPerformanceCounter() + std::uint64_t(ticks));
}

void Frontend::loop(std::optional<std::uint64_t> until) {
    constexpr int kStillFrames = 30;  // half a second
    FrameClock clock(engine_.deltaTime());
    std::uint64_t last = SDL_GetPerformanceCounter();
    int still = 0;  // frames stepped since the window last changed
    while (!closed_ && !engine_.quitRequested()) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (until && now >= *until) break;
        const int frames = clock.elapse(seconds(now - last));
        last = now;
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        stepFrames(frames);
        if (engine_.quitRequested()) break;
        still = drawFrame() ? 0 : still + frames;
        if (still >= kStillFrames) {
            rest(clock, last, until);
            still = 0;
        } else {
            waitForStep(clock, now, until);
        }
    }
}

void Frontend::stepFrames(int frames) {
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i) {
        engine_.step();
        afterStep();
    }
}

void Frontend::rest(FrameClock& clock, std::uint64_t& last, std::optional<std::uint64_t> until) {
    std::optional<double> wait;
    if (const auto waits = engine_.restFor()) wait = clock.restSpan(*waits);
    if (until) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        const double left = seconds(*until > now ? *until - now : 0);
        wait = std::min(wait.value_or(left), left);
    }
    SDL_Event event;
    const bool woken =
        wait ? SDL_WaitEventTimeout(&event, int(std::ceil(*wait * 1000))) : SDL_WaitEvent(&event);
    const std::uint64_t end = SDL_GetPerformanceCounter();
    stepFrames(clock.rested(seconds(end - last)));
    last = end;
    drawFrame();
    if (woken) handle(event);
}

bool Frontend::pumpWhileScripted() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) closed_ = true;
        if (event.type == SDL_WINDOWEVENT) windowChanged(event.window);
    }
    return !closed_;
}

void Frontend::pressAt(Vec2 canvasPoint) {
    view_.press(engine_, canvasPoint);
    view_.release(engine_, canvasPoint);
    engine_.step();
    afterStep();
}

void Frontend::afterStep() {
    view_.observe(engine_);
    followShape();
}

// The game hears of a turn once it has a scene to hear it: a window upright from the start
// pauses the first scene.
void Frontend::followShape() {
    const Letterbox box = window_.letterbox();
    const bool upright = box.outputHeight > box.outputWidth;
    if (upright != upright_) {
        upright_ = upright;
        turnUntold_ = true;
        redraw_.forget();
    }
    if (!turnUntold_ || !engine_.scene()) return;
    turnUntold_ = false;
    engine_.applicationEvent(upright_ ? AppEvent::FocusLost : AppEvent::FocusRegained);
}

const DrawList& Frontend::shownList() {
    if (!upright_) return view_.frame(engine_);
    requestToWiden(widen_, shownBox());
    return widen_;
}

Letterbox Frontend::shownBox() const {
    return upright_ ? covering(window_.letterbox()) : window_.letterbox();
}

bool Frontend::drawFrame() {
    const DrawList& list = shownList();
    if (!redraw_.due(list)) return false;
    frame_.draw(list, shownBox());
    window_.present();
    ++framesDrawn_;
    return true;
}

std::optional<std::string> Frontend::screenshot(const std::filesystem::path& path) {
    // A script's frames ran without us: catch up on what they changed first. The picture is
    // read before presenting, so it is drawn whether or not it changed.
    afterStep();
    const DrawList& list = shownList();
    redraw_.due(list);
    frame_.draw(list, shownBox());
    auto failure = window_.screenshot(path);
    window_.present();
    return failure;
}

std::optional<std::string> Frontend::windowEvent(std::string_view words) {
    std::istringstream in{std::string(words)};
    std::string what, rest;
    in >> what;
    SDL_Event e{};
    if (what == "mouse-down" || what == "mouse-up") {
        int x = 0, y = 0;
        if (!(in >> x >> y)) return "usage: window " + what + " X Y (window pixels)";
        e.type = what == "mouse-down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    } else if (what == "key") {
        in >> rest;
        if (rest != "escape") return "usage: window key escape";
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
    } else if (what == "focus-lost" || what == "focus-gained") {
        e.type = SDL_WINDOWEVENT;
        e.window.event =
            what == "focus-lost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    } else {
        return "usage: window mouse-down X Y | mouse-up X Y | key escape | focus-lost | "
               "focus-gained";
    }
    if (in >> rest) return "window " + what + ": too many words";
    handle(e);
    return std::nullopt;
}

// The window is drawn only when its picture changes, so between fixed frames there is nothing
// to do: the loop sleeps in the wait for events (a press wakes it at once) rather than
// spinning on presents.
void Frontend::waitForStep(const FrameClock& clock, std::uint64_t elapsedAt,
                           std::optional<std::uint64_t> until) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    double wait = clock.untilDue() - seconds(now - elapsedAt);
    if (until) wait = std::min(wait, seconds(*until > now ? *until - now : 0));
    // SDL waits in whole milliseconds: rounded up, so the frame is owed on waking.
    const int ms = int(std::ceil(wait * 1000));
    SDL_Event event;
    if (ms > 0 && SDL_WaitEventTimeout(&event, ms)) handle(event);
}

void Frontend::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; they are handled as touches. Upright, the
            // field is not shown, so nothing on it can be pressed.
            if (upright_) break;
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                view_.press(engine_, window_.mouseToCanvas(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (upright_) break;
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                view_.release(engine_, window_.mouseToCanvas(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
            if (upright_) break;
            view_.press(engine_, window_.touchToCanvas(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (upright_) break;
            view_.release(engine_, window_.touchToCanvas(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
            key(e.key);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                engine_.applicationEvent(AppEvent::FocusLost);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                engine_.applicationEvent(AppEvent::FocusRegained);
            }
            windowChanged(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine_.applicationEvent(AppEvent::FocusLost);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine_.applicationEvent(AppEvent::FocusRegained);
            break;
        default:
            break;
    }
}

void Frontend::windowChanged(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        frame_.resized();
        followShape();
    }
    // What the window showed is gone or of another size: the next frame is drawn whatever
    // it holds.
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_EXPOSED ||
        e.event == SDL_WINDOWEVENT_SHOWN || e.event == SDL_WINDOWEVENT_RESTORED) {
        redraw_.forget();
    }
}

void Frontend::key(const SDL_KeyboardEvent& e) {
    if (e.repeat) return;
    switch (e.keysym.sym) {
        case SDLK_F11:
            window_.toggleFullscreen();
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            view_.back(engine_);
            break;
        default:
            break;
    }
}

}  // namespace skypop
