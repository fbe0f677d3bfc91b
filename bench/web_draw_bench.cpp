// The browser front end's side of drawing a frame, natively: the presentation's draw list, the
// pictures and texts found for it, and its items gathered for the page, on a canvas that keeps
// what it is handed and draws nothing (what the page's JavaScript and the browser do after is
// bench/web/frame.mjs's). A frame of the "Game" scene with N balloons in view, and a frame of
// level 63 as it is played.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/web/WebFrontend.hpp"
#include "platform/Headless.hpp"
#include "platform/Random.hpp"
#include "scenes/Scenes.hpp"

namespace skypop {
namespace {

// Takes what a frame hands the page, as the page's end of the bridge would be handed it.
class KeepingCanvas final : public WebCanvas {
public:
    Handle keep(const Picture&) override { return next_++; }
    std::optional<TextPicture> keepText(std::string_view text, const TextStyle&, int pixels,
                                        float) override {
        const float width = float(text.size()) * float(pixels) * 0.5f;
        return TextPicture{next_++, width, float(pixels), int(width) + 2, pixels + 2};
    }
    void letGo(Handle) override {}
    void begin(const Letterbox&) override {
        items_.clear();
        drawn_ = 0;
    }
    bool tints() const override { return true; }  // as WebGL
    void picture(Handle picture, const PixelRect& at, Rgba tint) override {
        ++drawn_;
        items_.insert(items_.end(),
                      {float(picture), at.x, at.y, at.w, at.h, float(tint.r), float(tint.a)});
    }
    void fill(const PixelRect& at, Rgba colour) override {
        ++drawn_;
        items_.insert(items_.end(), {-1.0f, at.x, at.y, at.w, at.h, float(colour.r)});
    }
    void end() override { benchmark::DoNotOptimize(items_.data()); }

    int items() const { return drawn_; }  // in the last frame

private:
    Handle next_ = 1;
    std::vector<float> items_;
    int drawn_ = 0;
};

// A phone held across, three pixels to a CSS pixel, as bench/web/frame.mjs emulates.
constexpr int kWidth = 2406, kHeight = 879;

void BM_WebDrawGameFrame(benchmark::State& state) {
    Headless game(gameScenes(), gameClips());
    game.open("Game");
    const auto balloons = [&] { return game.scene().findWithTag("Enemy"); };
    for (int i = 0; i < 60 * 30 && balloons().empty(); ++i) game.step();
    if (balloons().empty()) {
        state.SkipWithError("the Game scene put up no balloon");
        return;
    }
    Random spread(3);
    for (auto n = balloons().size(); n < std::size_t(state.range(0)); ++n) {
        const Vec3 at{spread.range(-11.0f, 11.0f), spread.range(-6.0f, 6.0f), 0};
        game.scene().instantiate(*balloons().front(), at);
    }
    KeepingCanvas canvas;
    WebFrontend frontend(game.engine, canvas);
    frontend.resize(kWidth, kHeight, 3);
    frontend.stepped();
    frontend.draw();  // the art's pictures are made
    for (auto _ : state) {
        frontend.resize(kWidth, kHeight, 3);  // the same list is drawn again
        frontend.draw();
    }
    state.counters["balloons"] = double(balloons().size());
}

BENCHMARK(BM_WebDrawGameFrame)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Level 63, its three spawners, played untouched for six seconds, then one animation frame
// an iteration: a game frame and its drawing. The 95th percentile is a counter.
void BM_WebLevel63Frame(benchmark::State& state) {
    Headless game(gameScenes(), gameClips());
    game.prefs.setInt("CurrentLevel", 63);
    game.prefs.setInt("MaxLevel", 63);
    game.open("Game");
    KeepingCanvas canvas;
    WebFrontend frontend(game.engine, canvas);
    frontend.resize(kWidth, kHeight, 3);
    double now = 0;
    for (int i = 0; i < 6 * 60; ++i) frontend.animationFrame(now += 1 / 60.0);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        frontend.animationFrame(now += 1 / 60.0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p95_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["items"] = double(canvas.items());
}

BENCHMARK(BM_WebLevel63Frame)->Iterations(720)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skypop

BENCHMARK_MAIN();
