// skypop in the browser: the game on a page's canvas, played by touch. The page (page/boot.js
// and browser.js) calls the functions below; see README.md, "The browser build".

#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "app/script/Driver.hpp"
#include "app/web/BrowserAudio.hpp"
#include "app/web/BrowserBridge.hpp"
#include "app/web/BrowserCanvas.hpp"
#include "app/web/BrowserStorage.hpp"
#include "app/web/WebFrontend.hpp"
#include "app/web/WebOptions.hpp"
#include "app/web/WebPrefStore.hpp"
#include "platform/Engine.hpp"
#include "scenes/Clips.hpp"
#include "scenes/Scenes.hpp"
#include "view/SceneView.hpp"

namespace {

using namespace skypop;

// The scene the game opens on: the main menu.
constexpr const char* kFirstScene = "Menu";

void notice(const std::string& text) {
    skypop_js_notice(text.c_str());
}

EngineOptions engineOptions(const WebOptions& options) {
    EngineOptions engine;
    engine.seed = options.seed;
    engine.ads = options.ads;
    engine.adTimer = AdTimer::Frames;  // the page has no threads
    return engine;
}

// Everything the page plays, in the order it is torn down in reverse: the engine goes while
// the store and the audio still exist.
struct Game {
    explicit Game(const WebOptions& options)
        : audio(gameClipRecipes()),
          store(storage, notice),
          engine(scenes, store, audio, engineOptions(options)),
          frontend(engine, canvas) {}

    SceneRegistry scenes = gameScenes();
    BrowserAudio audio;
    BrowserStorage storage;
    WebPrefStore store;
    Engine engine;
    BrowserCanvas canvas;
    WebFrontend frontend;
    // With the `driver` option: the driver's commands, run by scripts in the page (tests).
    std::unique_ptr<Driver> driver;
    Json printed;       // what the last command printed
    std::string reply;  // kept until the next command
};

Game* game = nullptr;

// Where the field lies on the page's canvas, for tests that press where things are drawn:
// {"canvas": {"left", "top", "scale" (canvas pixels a field unit), "width", "height",
// "pixelRatio" (canvas pixels a CSS pixel), "touchSize" (field units)}}.
Json canvasPlace(const Game& g) {
    const Letterbox& box = g.frontend.letterbox();
    return {{"canvas",
             {{"left", box.left},
              {"top", box.top},
              {"scale", box.scale},
              {"width", box.outputWidth},
              {"height", box.outputHeight},
              {"pixelRatio", g.frontend.pixelRatio()},
              {"touchSize", g.engine.touchSize()}}}};
}

// Where the active interface object NAME is drawn, in field units:
// {"place": {"name", "x", "y", "w", "h"}} (x, y: its top left corner).
std::optional<std::string> printPlace(const Game& g, std::string_view name,
                                      const Driver::Output& out) {
    const GameObject* object = g.engine.scene() ? g.engine.scene()->findByName(name) : nullptr;
    const auto placed = object ? scene_view::place(*object) : std::nullopt;
    if (!placed) return "no interface object named '" + std::string(name) + "' is in view";
    const CanvasRect& r = placed->rect;
    out(Json{{"place", {{"name", name}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}}});
    return std::nullopt;
}

void addDriver(Game& g) {
    const Driver::Output out = [&g](const Json& value) { g.printed.push_back(value); };
    g.driver = std::make_unique<Driver>(g.engine, out);
    g.driver->addCommand(
        "canvas",
        [&g, out](std::string_view) -> std::optional<std::string> {
            out(canvasPlace(g));
            return std::nullopt;
        },
        "canvas", "print where the field lies on the page's canvas");
    g.driver->addCommand(
        "place", [&g, out](std::string_view name) { return printPlace(g, name, out); },
        "place NAME", "print where the interface object NAME is drawn, in field units");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> problems;
    const WebOptions options =
        parseWebOptions(std::vector<std::string>(argv + 1, argv + argc), problems);
    for (const std::string& problem : problems) notice(problem);
    game = new Game(options);  // lives as long as the page
    if (options.driver) addDriver(*game);
    // The first scene is built now, while the page waits for its fonts, so that the first
    // animation frame draws it.
    game->engine.loadScene(kFirstScene);
    game->engine.step();
    game->frontend.stepped();
    return 0;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void skypop_resize(int width, int height, float pixelRatio) {
    game->frontend.resize(width, height, pixelRatio);
}

// An animation frame; 1 when it drew or has more to draw soon, 0 when the canvas shows the
// game as it is.
// `rested`: called by a timer after a rest the page chose while the screen stood still.
EMSCRIPTEN_KEEPALIVE int skypop_frame(double nowMs, int rested) {
    const bool drew = rested ? game->frontend.restedFrame(nowMs / 1000)
                             : game->frontend.animationFrame(nowMs / 1000);
    if (game->frontend.quitRequested()) skypop_js_quit();
    return drew ? 1 : 0;
}

// Seconds the page may sleep on a still screen before it steps the game again; -1: until a
// press, a resize or the page coming back into sight wakes it.
EMSCRIPTEN_KEEPALIVE double skypop_rest() {
    return game->frontend.restFor().value_or(-1);
}

EMSCRIPTEN_KEEPALIVE void skypop_pointer_down(int pointer, float x, float y) {
    game->frontend.pointerDown(pointer, x, y);
}

EMSCRIPTEN_KEEPALIVE void skypop_pointer_up(int pointer, float x, float y) {
    game->frontend.pointerUp(pointer, x, y);
}

EMSCRIPTEN_KEEPALIVE void skypop_pointer_cancel(int pointer) {
    game->frontend.pointerCancel(pointer);
}

EMSCRIPTEN_KEEPALIVE void skypop_visibility(int visible) {
    if (visible) {
        game->frontend.shown();
    } else {
        game->frontend.hidden();
    }
}

EMSCRIPTEN_KEEPALIVE void skypop_canvas_lost() {
    game->frontend.canvasLost();
}

// Makes clip `number` for the page (page/boot.js); 0 when there is none.
EMSCRIPTEN_KEEPALIVE int skypop_make_clip(int number) {
    return game->audio.make(number) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void skypop_back() {
    game->frontend.back();
}

// One driver command; its reply is {"printed": [...], "error": null or why the line is bad}.
// Null without the `driver` option.
EMSCRIPTEN_KEEPALIVE const char* skypop_command(const char* line) {
    if (!game->driver) return nullptr;
    game->printed = Json::array();
    const auto error = game->driver->run(line);
    game->frontend.stepped();
    const Json reply{{"printed", game->printed}, {"error", error ? Json(*error) : Json(nullptr)}};
    game->reply = reply.dump(-1, ' ', false, Json::error_handler_t::replace);
    return game->reply.c_str();
}
}
