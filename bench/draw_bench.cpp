// The cost of drawing one frame of the "Game" scene with N balloons in view, and of the main
// menu's title screen and level grid, with SDL's software renderer into an offscreen surface
// of a window's format (no window, no display needed): at the canvas's own 1920 x 1080, and
// at a 1280 x 720 window. A frame is the
// presentation's draw list, made afresh, and its rasterising by the desktop's drawing code.
// The art is drawn into textures once per sprite and size; a frame copies what is not hidden
// of them.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/desktop/FrameDrawer.hpp"
#include "app/desktop/TextCache.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Headless.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "scenes/Art.hpp"
#include "scenes/Scenes.hpp"
#include "view/Presentation.hpp"

namespace skypop {
namespace {

// The "Game" scene, run until its spawners have put a balloon up.
struct GameScene : Headless {
    GameScene() : Headless(gameScenes(), gameClips()) {
        engine.loadScene("Game");
        for (int i = 0; i < 60 * 30 && balloons().empty(); ++i) engine.step();
    }
    std::vector<GameObject*> balloons() const {
        return engine.scene() ? engine.scene()->findWithTag("Enemy") : std::vector<GameObject*>{};
    }
    // Copies of the first balloon until `count` are in view, spread over the field.
    void fill(std::size_t count) {
        const auto live = balloons();
        if (live.empty()) return;
        Random spread(3);
        for (std::size_t i = live.size(); i < count; ++i) {
            const Vec3 at{spread.range(-11.0f, 11.0f), spread.range(-6.0f, 6.0f), 0};
            engine.scene()->instantiate(*live.front(), at);
        }
    }
};

// The desktop's drawing into an offscreen surface of a window's format: the presentation's
// draw list of a frame, made afresh, rasterised by the desktop's drawing code.
struct Offscreen {
    Offscreen(int width, int height) {
        SDL_Init(0);
        TTF_Init();
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        std::string error;
        fonts = Fonts::open(error);
        if (renderer) {
            drawer.emplace(renderer, surface->format->format, fonts.get());
            box = Letterbox::fit(surface->w, surface->h);
        }
    }
    ~Offscreen() {
        drawer.reset();
        fonts.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        TTF_Quit();
        SDL_Quit();
    }
    void draw(const Engine& engine) {
        drawer->draw(view.frame(engine), box);
        SDL_RenderFlush(renderer);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Fonts> fonts;
    std::optional<FrameDrawer> drawer;
    Presentation view;
    Letterbox box;
};

// A 16:9 screen `width` pixels wide, or none when there is no software renderer (the run is
// skipped).
std::unique_ptr<Offscreen> openScreen(benchmark::State& state, int width) {
    auto screen = std::make_unique<Offscreen>(width, width * 9 / 16);
    if (screen->renderer) return screen;
    state.SkipWithError("no software renderer");
    return nullptr;
}

// The Game scene with the run's number of balloons up (its first argument); false, the run
// skipped, when the scene put up fewer.
bool fillGame(benchmark::State& state, GameScene& game) {
    game.fill(std::size_t(state.range(0)));
    state.counters["balloons"] = double(game.balloons().size());
    if (game.balloons().size() >= std::size_t(state.range(0))) return true;
    state.SkipWithError("the Game scene put up no balloon");
    return false;
}

// The balloons and screen widths a Game frame is drawn with, by Skypop and by the plain loop.
void gameFrameArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"balloons", "width"})
        ->ArgsProduct({{50, 500, 5000}, {1920, 1280}})
        ->Unit(benchmark::kMillisecond);
}

void BM_DrawGameFrame(benchmark::State& state) {
    const auto screen = openScreen(state, int(state.range(1)));
    GameScene game;
    if (!screen || !fillGame(state, game)) return;
    screen->draw(game.engine);  // draws the art into textures
    for (auto _ : state) {
        screen->draw(game.engine);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_DrawGameFrame)->Apply(gameFrameArgs);

// The limit for BM_DrawGameFrame: a plain SDL2 loop that copies the same pictures to the same
// places with SDL_RenderCopy, blended and tinted, one texture per picture and size made before
// the loop, and fills the same rectangles. It makes no draw list, hides nothing and looks
// nothing up: what is left is SDL's own cost of putting those pixels on the screen.
class PlainSdlFrame {
public:
    PlainSdlFrame(SDL_Renderer* renderer, const DrawList& list, const Letterbox& box, Fonts* fonts)
        : renderer_(renderer) {
        for (const DrawItem& item : list.items()) {
            const PixelRect r = box.toPixels(item.rect);
            Copy copy{item.kind,
                      {int(std::lround(r.x)), int(std::lround(r.y)),
                       std::max(1, int(std::lround(r.w))), std::max(1, int(std::lround(r.h)))},
                      item.colour,
                      nullptr};
            if (item.kind == DrawItem::Kind::Sprite) {
                copy.texture = picture(item, copy.at.w, copy.at.h);
            } else if (item.kind == DrawItem::Kind::Text && fonts) {
                copy.texture = text(item, box, *fonts, copy.at);
                copy.colour = {255, 255, 255, 255};
            }
            copies_.push_back(copy);
        }
    }
    ~PlainSdlFrame() {
        for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
        for (SDL_Texture* texture : texts_) SDL_DestroyTexture(texture);
    }
    void draw() const {
        for (const Copy& c : copies_) {
            if (c.kind == DrawItem::Kind::Fill) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
                SDL_RenderFillRect(renderer_, &c.at);
            } else if (c.texture) {
                SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
                SDL_SetTextureAlphaMod(c.texture, c.colour.a);
                SDL_RenderCopy(renderer_, c.texture, nullptr, &c.at);
            }
        }
        SDL_RenderFlush(renderer_);
    }

private:
    struct Copy {
        DrawItem::Kind kind;
        SDL_Rect at;
        Rgba colour;
        SDL_Texture* texture;
    };
    SDL_Texture* picture(const DrawItem& item, int w, int h) {
        const std::string id(item.sprite.id);
        auto [it, fresh] = textures_.try_emplace({id, w, h}, nullptr);
        if (!fresh) return it->second;
        const Picture p = drawSprite(id, w, h);
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.rgba.data()), p.width,
                                               p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32);
        it->second = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        SDL_SetTextureBlendMode(it->second, SDL_BLENDMODE_BLEND);
        return it->second;
    }
    SDL_Texture* text(const DrawItem& item, const Letterbox& box, Fonts& fonts, SDL_Rect& at) {
        TTF_Font* font = fonts.get(int(std::lround(item.style.size * box.scale)), item.style.bold);
        const std::string letters(item.text);
        const SDL_Color c{item.style.colour.r, item.style.colour.g, item.style.colour.b,
                          item.style.colour.a};
        SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, letters.c_str(), c) : nullptr;
        if (!surface) return nullptr;
        at = {at.x + (at.w - surface->w) / 2, at.y + (at.h - surface->h) / 2, surface->w,
              surface->h};
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        texts_.push_back(texture);
        return texture;
    }

    SDL_Renderer* renderer_;
    std::vector<Copy> copies_;
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;
    std::vector<SDL_Texture*> texts_;
};

void BM_DrawGameFrameLimit(benchmark::State& state) {
    const auto screen = openScreen(state, int(state.range(1)));
    GameScene game;
    if (!screen || !fillGame(state, game)) return;
    const PlainSdlFrame plain(screen->renderer, screen->view.frame(game.engine), screen->box,
                              screen->fonts.get());
    plain.draw();
    for (auto _ : state) {
        plain.draw();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_DrawGameFrameLimit)->Apply(gameFrameArgs);

// The title screen covers the whole level list, its 189 stars and every other panel; the grid
// shows 21 buttons and their stars over the sky.
void BM_DrawMenuFrame(benchmark::State& state) {
    const auto screen = openScreen(state, int(state.range(1)));
    if (!screen) return;
    Headless menu(gameScenes(), gameClips());
    menu.prefs.setInt("Coin", 0);
    menu.prefs.setInt("MaxLevel", 30);
    for (int level = 1; level < 30; ++level) menu.prefs.setInt("img" + std::to_string(level), 2);
    menu.open("Menu");
    if (state.range(0) == 1) {
        menu.engine.click("Play");
        menu.step();
    }
    screen->draw(menu.engine);
    for (auto _ : state) {
        screen->draw(menu.engine);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_DrawMenuFrame)
    ->ArgNames({"grid", "width"})
    ->ArgsProduct({{0, 1}, {1920, 1280}})
    ->Unit(benchmark::kMillisecond);

// A frame of a busy level as the desktop program plays it, beside the browser build's figure
// (bench/web/frame.mjs): level 63, its three spawners, played untouched for six seconds, then
// one game frame and its drawing an iteration; the 95th percentile of those is a counter.
void BM_Level63Frame(benchmark::State& state) {
    const auto screen = openScreen(state, int(state.range(0)));
    if (!screen) return;
    Headless game(gameScenes(), gameClips());
    game.prefs.setInt("CurrentLevel", 63);
    game.prefs.setInt("MaxLevel", 63);
    game.open("Game");
    const auto playFrame = [&] {
        game.engine.step();
        screen->view.observe(game.engine);
        screen->draw(game.engine);
    };
    for (int i = 0; i < 6 * 60; ++i) playFrame();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        playFrame();
        benchmark::ClobberMemory();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p95_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["balloons"] = double(game.engine.scene()->findWithTag("Enemy").size());
}

BENCHMARK(BM_Level63Frame)
    ->ArgName("width")
    ->Arg(1920)
    ->Arg(1280)
    ->Iterations(720)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skypop

BENCHMARK_MAIN();
